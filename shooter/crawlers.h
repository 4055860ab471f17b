// Crawler chains: a head that winds across the field from side to side,
// drops a row whenever its way is blocked and weaves up and down once at
// the bottom, followed by bodies that retrace its path from its trail. The
// planets 1 and 2 have crawlers (types 2 and 3), planet 3 the sea serpent
// (18, 19 and the tail 20). The per-step behaviours CentipedeHeadUpdate and
// CentipedeBodyUpdate, and CentipedeDropSteps, are declared with the object
// table's dispatch in objects.h.
#pragma once

#include <cstdint>

#include "objects.h"

// A head and `length` bodies on one cell, in consecutive slots (each body
// follows the slot before it); stops at the first piece the table refuses.
void CentipedeCreate(int32_t col, int32_t row, int32_t speed, uint8_t length);
