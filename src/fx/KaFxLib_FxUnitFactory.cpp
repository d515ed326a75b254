#include "fx/KaFxLib_FxUnitFactory.h"

#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/kaFx_PassThroughUnit.h"

std::unique_ptr<kaFx_FxUnitBase> KaFxLib_FxUnitFactory::createUnit (int type)
{
    switch (type)
    {
        case 0:
        case 1:
        case 2:
        case 3:
            return std::make_unique<kaFxLib_MultiTypeDelay> (type);
        default:
            return std::make_unique<kaFx_PassThroughUnit>();
    }
}
