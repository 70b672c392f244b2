// The game's own thread, and the handoff that lets exactly one of it and the
// front end run at a time.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "platform/libretro/core.h"

namespace core {
namespace {

enum class Side { frontEnd, game };

struct Handoff {
  std::mutex lock;
  std::condition_variable turnTaken;
  Side turn = Side::frontEnd;
  bool ending = false;
  bool ended = true;
};

// Never destroyed: a front end that exits without closing the core leaves
// the game's thread waiting for its turn, and destroying a thread that runs
// (or the condition it waits on) would abort the process on its way out.
Handoff& handoff = *new Handoff;
std::thread& gameThread = *new std::thread;

// Gives the turn to the other side and waits until it comes back (or, for the
// front end, until the game has ended).
void handTurnTo(Side next) {
  std::unique_lock<std::mutex> hold(handoff.lock);
  handoff.turn = next;
  handoff.turnTaken.notify_all();
  handoff.turnTaken.wait(hold, [next] { return handoff.turn != next; });
}

void playGame() {
  noteFrontEndPipeAction();
  runGame();
  // A start-up that failed before its end has left the drivers chosen.
  giveBackDrivers();
  std::lock_guard<std::mutex> hold(handoff.lock);
  handoff.ended = true;
  handoff.turn = Side::frontEnd;
  handoff.turnTaken.notify_all();
}

}  // namespace

bool startGame() {
  resetPad();
  resetClock();
  frame = Frame();
  handoff.ending = false;
  handoff.ended = false;
  handoff.turn = Side::game;
  gameThread = std::thread(playGame);
  std::unique_lock<std::mutex> hold(handoff.lock);
  handoff.turnTaken.wait(hold, [] { return handoff.turn == Side::frontEnd; });
  return !handoff.ended;
}

bool runGameFrame() {
  if (handoff.ended) return false;
  handTurnTo(Side::game);
  // The player quit: the thread is at its end.
  if (handoff.ended) gameThread.join();
  return !handoff.ended;
}

void endGame() {
  if (!gameThread.joinable()) return;
  handoff.ending = true;
  if (!handoff.ended) handTurnTo(Side::game);
  gameThread.join();
}

bool gameRunning() { return !handoff.ended; }

bool gameEnding() { return handoff.ending; }

void yieldToFrontEnd() {
  if (!handoff.ending) handTurnTo(Side::frontEnd);
}

}  // namespace core
