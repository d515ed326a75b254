#include "fx/KaFxLib_FxUnitFactory.h"

#include "fx/kaFx_PassThroughUnit.h"

std::unique_ptr<kaFx_FxUnitBase> KaFxLib_FxUnitFactory::createUnit (int type)
{
    switch (type)
    {
        default:
            return std::make_unique<kaFx_PassThroughUnit>();
    }
}
