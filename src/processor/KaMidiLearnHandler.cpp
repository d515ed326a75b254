/*
 * One timer tick ends the learn wait: the timer stops and learnPending clears.
 */
#include "processor/KaMidiLearnHandler.h"

void KaMidiLearnHandler::timerCallback()
{
    stopTimer();
    learnPending = false;
}
