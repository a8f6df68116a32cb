#include "world/RoamAnim1.h"

RoamAnim1::RoamAnim1() { method("CallDied", &RoamAnim1::CallDied); }

void RoamAnim1::CallDied() { Is_Died = true; }
