// The campaign's missions: fifteen on three planets, the fifth of each a
// bonus stage. MissionStart builds the field for a mission; the spawners
// bring monsters in during play; the stage timer ends timed missions and
// counts the short wait after the last target falls.
#pragma once

#include <cstdint>

// Mission 1-15. Runs the planet's briefing before its first mission, then
// shows the mission banner and starts the mission's music.
void MissionStart(uint8_t mission);
// Once per logic step in play.
void SpawnersUpdate();

// The mission's own limit at its start: running only when there is one.
void StageTimerStart(int32_t timeLimit);
void StageTimerSet(int32_t steps);
bool StageTimerRunning();
// True when the timer is at 0; else it counts down one and answers false.
bool StageTimerTick();
