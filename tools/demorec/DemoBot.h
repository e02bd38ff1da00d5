// A player for headless matches: what it would press next on one game, read from the game's
// own state (the steered object, the faces' stacks, the smart bombs). The match tests drive
// their pads with it, and the demonstration recorder records it.
#pragma once

class Game;
class StackObject;

namespace bot {

constexpr int kNoMove = -1;

// The control function a player would press now (Controller::CONTROL_FUNCTION): a smart bomb
// (9) while a face is grey and one is left; a drop (6) once the steered object is over a face
// whose top is its twin; else the quarter turn (0-5, the cube's turn order) that brings under
// the object a face whose top is its twin, or else a face lower by more than one object. No
// move while the game is not in play, is paused, or its cube is turning.
int ChooseFunction(Game& game);

// Same animal kind of the same player (bombs and the rest never match).
bool SameAnimal(const StackObject* a, const StackObject* b);

}  // namespace bot
