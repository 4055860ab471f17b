/*
 * Hands the score, pellets and lives in game_progress to the shared counter drawing.
 */
#include "mazegame/status_bar.h"

#include "mazegame/maze_state.h"

void Draw_Status_Bar() {
    Draw_Status_Counter(SPRITE_SCORE_WORD, "score word", game_progress.score);
    Draw_Status_Counter(SPRITE_PELLETS_WORD, "pellets word", game_progress.pellets_left);
    Draw_Status_Lives(game_progress.lives, "mazrun symbol");
}
