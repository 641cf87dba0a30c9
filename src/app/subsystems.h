#pragma once
// What app/ knows of every subsystem at once: their flow entries (the table
// of flow/flow.h, filled here) and their states.
namespace orv {

// Resets the state of every subsystem (restartProgram uses it).
void resetAllSubsystems();

}  // namespace orv
