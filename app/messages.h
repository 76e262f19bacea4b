// The shell's user-visible texts, each with its caption and style: the start question, the
// render window's set-up and teardown errors, and the display-mode messages. The texts are
// Windows-1250 bytes (non-ASCII letters written as escapes); ShowMessageBox converts them.
#pragma once

#include "box/message_box.h"
#include "platform/win32.h"

// Start-up.
constexpr MessageText kFullscreenQuestion = {"Would You Like To Run In Fullscreen Mode?",
                                             "Start FullScreen?", MB_YESNO | MB_ICONQUESTION};

// The caption of the render window's set-up and teardown errors and of the closing notice.
constexpr const char* kErrorCaption = "ERROR";

// Set-up of the render window: the exclamation icon.
constexpr UINT kSetupStyle = MB_ICONEXCLAMATION;
constexpr MessageText kClassNotRegistered = {"Chyba pri registracii triedy okna.", kErrorCaption,
                                             kSetupStyle};
constexpr MessageText kWindowNotCreated = {"Chyba pri tvorbe okna.", kErrorCaption, kSetupStyle};
constexpr MessageText kNoDeviceContext = {"Nejde vytvorit GL Device Context.", kErrorCaption,
                                          kSetupStyle};
constexpr MessageText kNoPixelFormat = {"Nejde n\xE1jst PixelFormat.", kErrorCaption, kSetupStyle};
constexpr MessageText kPixelFormatNotSet = {"Nejde nastavit PixelFormat.", kErrorCaption,
                                            kSetupStyle};
constexpr MessageText kNoRenderingContext = {"Nejde vytvorit GL Rendering Context.", kErrorCaption,
                                             kSetupStyle};
constexpr MessageText kRenderingContextNotCurrent = {"Nejde aktivovat GL Rendering Context.",
                                                     kErrorCaption, kSetupStyle};
// Split after the escape, which would otherwise take the "c" that follows as a hex digit.
constexpr MessageText kRendererNotInitialised = {
    "Chyba pri inicializ\xE1"
    "cii.",
    kErrorCaption, kSetupStyle};

// The display-mode switch: a result's own text, the fallback question, the closing notice.
constexpr const char* kDisplayModeCaption = "Chyba pri inicializacii grafickeho rezimu";
constexpr MessageText kModeNeedsRestart = {
    "The computer must be restarted in order for the graphics mode to work.", kDisplayModeCaption,
    MB_ICONERROR};
constexpr MessageText kModeBadFlags = {"An invalid set of flags was passed in.",
                                       kDisplayModeCaption, MB_ICONERROR};
constexpr MessageText kModeNotSupported = {"The graphics mode is not supported.",
                                           kDisplayModeCaption, MB_ICONERROR};
constexpr MessageText kModeFailed = {"The display driver failed the specified graphics mode.",
                                     kDisplayModeCaption, MB_ICONERROR};
constexpr MessageText kWindowedFallbackQuestion = {
    "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
    MB_YESNO | MB_ICONEXCLAMATION};
constexpr MessageText kProgramClosing = {"Program se uzavrie.", kErrorCaption, MB_ICONERROR};

// Teardown of the render window: the information icon; the teardown goes on.
constexpr UINT kTeardownStyle = MB_ICONINFORMATION;
constexpr MessageText kContextNotReleased = {"DC a RC chyba.", kErrorCaption, kTeardownStyle};
constexpr MessageText kContextNotDeleted = {"Chyba: Delete Rendering Context.", kErrorCaption,
                                            kTeardownStyle};
constexpr MessageText kDeviceContextNotReleased = {"Chyba: Uvolnenia Device Context.",
                                                   kErrorCaption, kTeardownStyle};
constexpr MessageText kWindowNotDestroyed = {"Chyba: hWnd.", kErrorCaption, kTeardownStyle};
constexpr MessageText kClassNotUnregistered = {"Nejde odregistrovat okno.", kErrorCaption,
                                               kTeardownStyle};
