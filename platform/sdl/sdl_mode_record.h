// Linux backend: the shared record of the desktop's display mode, kept by every instance of the
// program on the X server's root window, and the rules that decide from it when a mode is put
// back. Plain data and decisions only; x11_randr.cpp reads and writes it on the server.
#pragma once

#include <stdint.h>

constexpr int kMaxCrtcs = 8;
constexpr int kMaxOutputs = 8;
constexpr int kMaxModeHolders = 16;

// What a CRTC shows: enough for XRRSetCrtcConfig to show it again.
struct CrtcModes {
  uint64_t crtc, mode;
  int32_t x, y, rotation, outputCount;
  uint64_t outputs[kMaxOutputs];
};

// What the screen and its lit CRTCs show.
struct ScreenModes {
  int32_t width, height, widthMm, heightMm;  // the screen's, in pixels and millimetres
  int32_t crtcCount;
  CrtcModes crtcs[kMaxCrtcs];
};

// The desktop's mode (the screen before any instance changed it), the mode the instances set,
// and the processes that hold the set mode now (each fullscreen and active).
struct DesktopModeRecord {
  ScreenModes desktop;
  ScreenModes set;
  int32_t holderCount;
  int32_t holders[kMaxModeHolders];
};

// True when the screen's size and each CRTC of `wanted` show the same in `now`.
bool SameScreenModes(const ScreenModes& wanted, const ScreenModes& now);

// Adds the process to the holders (once); false when the record has no room for it.
bool JoinModeHolders(DesktopModeRecord* record, int32_t process);
// Removes the process from the holders; false when it was not one.
bool LeaveModeHolders(DesktopModeRecord* record, int32_t process);
// Removes the holders that no longer run.
void DropEndedHolders(DesktopModeRecord* record, bool (*runs)(int32_t process));

// What becomes of the screen once a process has left the holders.
enum class ModeRelease {
  kKeep,            // another process holds the mode: the record stays, the screen too
  kRestoreDesktop,  // the last holder left and the screen still shows the mode set: put back
  kLeaveAsIs,       // the last holder left, but someone else changed the mode since: keep theirs
};
ModeRelease DecideModeRelease(const DesktopModeRecord& record, const ScreenModes& now);
