// Linux backend: how an X error is judged and reported (x11_errors.cpp), for the fault
// handler and the backend's tests.
#pragma once

#include <X11/Xlib.h>
#include <stdio.h>

// True when the error leaves the program unable to go on: its own window or GL drawable gone,
// or the X server out of memory.
bool XErrorEndsProgram(Display* display, const XErrorEvent& error);
// Writes the error as Xlib's own handler does: its name, the request, the resource, the serial.
void WriteXError(FILE* out, Display* display, const XErrorEvent& error);
