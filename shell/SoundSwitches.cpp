/*
 * Defines the two global sound switches with their starting value.
 */
#include "shell/SoundSwitches.h"

unsigned char musicSwitch = 1;
unsigned char soundEffectSwitch = 1;
