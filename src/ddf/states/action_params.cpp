/*
 * Each function here accepts an action's argument text and its frame and returns at once, so the
 * frame's action_param keeps the value it had.
 */
#include "ddf/states/states.h"

void DDF_StateGetInteger(Kiln&, const char*, StateFrame&) {}
void DDF_StateGetIntPair(Kiln&, const char*, StateFrame&) {}
void DDF_StateGetFloat(Kiln&, const char*, StateFrame&) {}
void DDF_StateGetPercent(Kiln&, const char*, StateFrame&) {}
void DDF_StateGetSlope(Kiln&, const char*, StateFrame&) {}
void DDF_StateGetJump(Kiln&, const char*, StateFrame&) {}
void DDF_StateParamAttack(Kiln&, const char*, StateFrame&) {}
void DDF_StateParamSound(Kiln&, const char*, StateFrame&) {}
