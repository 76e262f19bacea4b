// Linux backend: the display mode over XRandR (x11_platform.h). The shared record is a property of
// the root window, read and written with the server grabbed, so that two instances changing it
// at once see each other's holders.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <errno.h>
#include <signal.h>
#include <string.h>

#include <algorithm>

#include "platform/sdl/x11_platform.h"

namespace {

constexpr char kRecordName[] = "_VELMORA_DESKTOP_MODE";

int PassOverXError(Display*, XErrorEvent*) { return 0; }

// --- reading and showing the screen's modes ------------------------------------------------

void ReadCrtc(Display* display, XRRScreenResources* resources, int i, ScreenModes* modes) {
  XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
  if (info == nullptr) return;
  if (info->mode != None && modes->crtcCount < kMaxCrtcs) {
    CrtcModes& c = modes->crtcs[modes->crtcCount++];
    c = CrtcModes{resources->crtcs[i], info->mode, info->x, info->y, info->rotation, 0, {}};
    for (int o = 0; o < info->noutput && o < kMaxOutputs; ++o) {
      c.outputs[c.outputCount++] = info->outputs[o];
    }
  }
  XRRFreeCrtcInfo(info);
}

// The screen's size now: the connection's own figures are those of its opening.
void ReadScreenSize(Display* display, ScreenModes* modes) {
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
               &depth);
  modes->width = static_cast<int32_t>(width);
  modes->height = static_cast<int32_t>(height);
  modes->widthMm = DisplayWidthMM(display, DefaultScreen(display));
  modes->heightMm = DisplayHeightMM(display, DefaultScreen(display));
}

bool ReadScreenModes(Display* display, XRRScreenResources* resources, ScreenModes* modes) {
  *modes = ScreenModes{};
  ReadScreenSize(display, modes);
  for (int i = 0; i < resources->ncrtc; ++i) ReadCrtc(display, resources, i, modes);
  return modes->crtcCount > 0;
}

void SetScreenSize(Display* display, int width, int height, const ScreenModes& like) {
  XRRSetScreenSize(display, DefaultRootWindow(display), width, height, like.widthMm, like.heightMm);
}

void ShowCrtc(Display* display, XRRScreenResources* resources, const CrtcModes& c) {
  RROutput outputs[kMaxOutputs];
  for (int o = 0; o < c.outputCount && o < kMaxOutputs; ++o) outputs[o] = c.outputs[o];
  XRRSetCrtcConfig(display, resources, c.crtc, CurrentTime, c.x, c.y, c.mode,
                   static_cast<Rotation>(c.rotation), outputs,
                   std::min(c.outputCount, kMaxOutputs));
}

// Shows each CRTC as recorded on a screen of the recorded size. The screen is made large enough
// for both the present and the recorded modes first, as X requires of every CRTC at each step.
void ShowScreenModes(Display* display, XRRScreenResources* resources, const ScreenModes& modes) {
  const int screen = DefaultScreen(display);
  SetScreenSize(display, std::max<int>(modes.width, DisplayWidth(display, screen)),
                std::max<int>(modes.height, DisplayHeight(display, screen)), modes);
  for (int i = 0; i < modes.crtcCount && i < kMaxCrtcs; ++i) {
    ShowCrtc(display, resources, modes.crtcs[i]);
  }
  SetScreenSize(display, modes.width, modes.height, modes);
}

// --- setting a size ------------------------------------------------------------------------

// The mode of that size that the CRTC's first output lists, or None.
RRMode ListedModeOf(Display* display, XRRScreenResources* resources, const CrtcModes& crtc,
                    int width, int height) {
  XRROutputInfo* output = XRRGetOutputInfo(display, resources, crtc.outputs[0]);
  if (output == nullptr) return None;
  RRMode found = None;
  for (int m = 0; m < output->nmode && found == None; ++m) {
    for (int i = 0; i < resources->nmode; ++i) {
      const XRRModeInfo& info = resources->modes[i];
      if (info.id == output->modes[m] && static_cast<int>(info.width) == width &&
          static_cast<int>(info.height) == height) {
        found = info.id;
        break;
      }
    }
  }
  XRRFreeOutputInfo(output);
  return found;
}

// The first lit CRTC at 0, 0 in the mode of that size, alone on a screen of that size.
bool ShowSize(Display* display, XRRScreenResources* resources, const ScreenModes& now, int width,
              int height) {
  if (now.crtcCount == 0 || now.crtcs[0].outputCount == 0) return false;
  CrtcModes wanted = now.crtcs[0];
  wanted.mode = ListedModeOf(display, resources, wanted, width, height);
  if (wanted.mode == None) return false;
  wanted.x = 0;
  wanted.y = 0;
  ScreenModes shown = now;
  shown.width = width;
  shown.height = height;
  shown.crtcCount = 1;
  shown.crtcs[0] = wanted;
  ShowScreenModes(display, resources, shown);
  return true;
}

// --- the shared record on the root window --------------------------------------------------

Atom RecordAtom(Display* display) { return XInternAtom(display, kRecordName, False); }

bool ReadRecord(Display* display, DesktopModeRecord* record) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* value = nullptr;
  const Atom atom = RecordAtom(display);
  const int status =
      XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, sizeof *record, False, atom,
                         &type, &format, &count, &remaining, &value);
  const bool whole = status == Success && type == atom && format == 8 && count == sizeof *record;
  if (whole) memcpy(record, value, sizeof *record);
  if (value != nullptr) XFree(value);
  return whole;
}

void WriteRecord(Display* display, const DesktopModeRecord& record) {
  const Atom atom = RecordAtom(display);
  XChangeProperty(display, DefaultRootWindow(display), atom, atom, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&record), sizeof record);
}

void DeleteRecord(Display* display) {
  XDeleteProperty(display, DefaultRootWindow(display), RecordAtom(display));
}

// A holder runs while its process is there (on this machine, as the instances of one desktop).
bool ProcessRuns(int32_t process) {
  return process > 0 && (kill(process, 0) == 0 || errno == EPERM);
}

// The record to change: the one on the root window with its ended holders dropped, or, where
// none is, or none that the screen still follows, a new one whose desktop mode is the screen's.
DesktopModeRecord RecordToJoin(Display* display, const ScreenModes& now) {
  DesktopModeRecord record{};
  if (ReadRecord(display, &record)) {
    DropEndedHolders(&record, ProcessRuns);
    if (record.holderCount > 0 || SameScreenModes(record.set, now)) return record;
  }
  record = DesktopModeRecord{};
  record.desktop = now;
  return record;
}

// Runs `change` with the server grabbed and X errors passed over (a CRTC or mode gone since it
// was read), on the screen's present resources.
template <typename Change>
bool WithScreen(Display* display, Change change) {
  XGrabServer(display);
  const XErrorHandler previous = XSetErrorHandler(PassOverXError);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  ScreenModes now{};
  bool done = false;
  if (resources != nullptr && ReadScreenModes(display, resources, &now)) {
    done = change(resources, now);
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XUngrabServer(display);
  XSync(display, False);
  XSetErrorHandler(previous);
  return done;
}

// True when the screen is width x height and its first lit CRTC shows a mode of that size.
bool ShowsSize(XRRScreenResources* resources, const ScreenModes& now, int width, int height) {
  if (now.width != width || now.height != height || now.crtcCount == 0) return false;
  for (int i = 0; i < resources->nmode; ++i) {
    const XRRModeInfo& info = resources->modes[i];
    if (info.id == now.crtcs[0].mode) {
      return static_cast<int>(info.width) == width && static_cast<int>(info.height) == height;
    }
  }
  return false;
}

// The screen as it is now, read afresh (after a change).
bool ReadScreenNow(Display* display, ScreenModes* modes) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  const bool read = resources != nullptr && ReadScreenModes(display, resources, modes);
  if (resources != nullptr) XRRFreeScreenResources(resources);
  return read;
}

struct Taking {
  int32_t process;
  int width, height;
};

bool TakeOnScreen(Display* display, XRRScreenResources* resources, const ScreenModes& now,
                  const Taking& taking) {
  DesktopModeRecord record = RecordToJoin(display, now);
  if (!JoinModeHolders(&record, taking.process)) return false;
  if (!ShowsSize(resources, now, taking.width, taking.height) &&
      !ShowSize(display, resources, now, taking.width, taking.height)) {
    return false;
  }
  if (!ReadScreenNow(display, &record.set)) return false;
  WriteRecord(display, record);
  return true;
}

// True when the desktop's mode was put back.
bool GiveOnScreen(Display* display, XRRScreenResources* resources, const ScreenModes& now,
                  int32_t process) {
  DesktopModeRecord record{};
  if (!ReadRecord(display, &record)) return false;
  DropEndedHolders(&record, ProcessRuns);
  LeaveModeHolders(&record, process);
  const ModeRelease release = DecideModeRelease(record, now);
  if (release == ModeRelease::kKeep) {
    WriteRecord(display, record);
    return false;
  }
  DeleteRecord(display);
  if (release == ModeRelease::kRestoreDesktop) ShowScreenModes(display, resources, record.desktop);
  return release == ModeRelease::kRestoreDesktop;
}

}  // namespace

bool TakeDisplayMode(Display* display, int32_t process, int width, int height) {
  if (display == nullptr) return false;
  const Taking taking{process, width, height};
  return WithScreen(display, [&](XRRScreenResources* resources, const ScreenModes& now) {
    return TakeOnScreen(display, resources, now, taking);
  });
}

bool GiveDisplayModeBack(Display* display, int32_t process) {
  if (display == nullptr) return false;
  return WithScreen(display, [&](XRRScreenResources* resources, const ScreenModes& now) {
    return GiveOnScreen(display, resources, now, process);
  });
}

bool ScreenIsXWayland(Display* display) {
  if (display == nullptr) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  bool xwayland = false;
  if (resources != nullptr && resources->noutput > 0) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[0]);
    xwayland = output != nullptr && strncmp(output->name, "XWAYLAND", 8) == 0;
    if (output != nullptr) XRRFreeOutputInfo(output);
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  return xwayland;
}
