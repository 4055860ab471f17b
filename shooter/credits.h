// The scrolling credits. Each line's first character gives its style:
// '%' the logo, '@' big text, '#' a heading with a shadow, '$' the end,
// anything else plain text.
#pragma once

#include <cstdint>

constexpr int32_t kCreditsLines = 34;

extern const char CreditsLine[kCreditsLines][32];

struct CreditsState {
    int32_t scroll;  // layout row at the screen's top
};
extern CreditsState g_credits;

void CreditsRun();
// One logic step: scroll a pixel; always true.
bool CreditsStep();
// True once the end marker has passed the screen's top.
bool CreditsFinished();
void CreditsDraw();
