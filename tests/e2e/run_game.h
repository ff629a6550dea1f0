#pragma once
#include "support/run_game.h"
