// Linux backend: the rules of the shared desktop-mode record (x11_platform.h): who holds the
// mode the instances set, and whether the desktop's mode is put back when the last one leaves.
#include "platform/sdl/x11_platform.h"

namespace {

bool SameCrtc(const CrtcModes& a, const CrtcModes& b) {
  // Rotation and outputs are left out of the comparison, so a change to those alone still counts
  // as the same.
  return a.crtc == b.crtc && a.mode == b.mode && a.x == b.x && a.y == b.y;
}

bool ShowsCrtc(const ScreenModes& now, const CrtcModes& wanted) {
  // The second bound keeps the loop inside the array whatever count the record carries.
  for (int i = 0; i < now.crtcCount && i < kMaxCrtcs; ++i) {
    if (now.crtcs[i].crtc == wanted.crtc) return SameCrtc(now.crtcs[i], wanted);
  }
  return false;
}

int HolderIndex(const DesktopModeRecord& record, int32_t process) {
  for (int i = 0; i < record.holderCount && i < kMaxModeHolders; ++i) {
    if (record.holders[i] == process) return i;
  }
  return -1;
}

void RemoveHolderAt(DesktopModeRecord* record, int index) {
  // Later holders move down one place and keep their order: removing index 0 of {5, 7, 9} leaves
  // {7, 9}.
  for (int i = index; i + 1 < record->holderCount; ++i) record->holders[i] = record->holders[i + 1];
  --record->holderCount;
}

}  // namespace

bool SameScreenModes(const ScreenModes& wanted, const ScreenModes& now) {
  if (wanted.width != now.width || wanted.height != now.height) return false;
  // One-sided: a CRTC that only `now` lists does not make the two differ.
  for (int i = 0; i < wanted.crtcCount && i < kMaxCrtcs; ++i) {
    if (!ShowsCrtc(now, wanted.crtcs[i])) return false;
  }
  return true;
}

bool JoinModeHolders(DesktopModeRecord* record, int32_t process) {
  // Checked before the room, so a process already listed succeeds even when the record is full.
  if (HolderIndex(*record, process) >= 0) return true;
  if (record->holderCount < 0 || record->holderCount >= kMaxModeHolders) return false;
  record->holders[record->holderCount++] = process;
  return true;
}

bool LeaveModeHolders(DesktopModeRecord* record, int32_t process) {
  const int index = HolderIndex(*record, process);
  if (index < 0) return false;
  RemoveHolderAt(record, index);
  return true;
}

void DropEndedHolders(DesktopModeRecord* record, bool (*runs)(int32_t process)) {
  // The count is brought into range first, because the loop below and RemoveHolderAt index by it.
  if (record->holderCount < 0) record->holderCount = 0;
  if (record->holderCount > kMaxModeHolders) record->holderCount = kMaxModeHolders;
  // Runs from the end because a removal shifts later entries down, and those have been checked
  // already.
  for (int i = record->holderCount - 1; i >= 0; --i) {
    if (!runs(record->holders[i])) RemoveHolderAt(record, i);
  }
}

ModeRelease DecideModeRelease(const DesktopModeRecord& record, const ScreenModes& now) {
  // Holders that have ended still count here until DropEndedHolders removes them.
  if (record.holderCount > 0) return ModeRelease::kKeep;
  return SameScreenModes(record.set, now) ? ModeRelease::kRestoreDesktop : ModeRelease::kLeaveAsIs;
}
