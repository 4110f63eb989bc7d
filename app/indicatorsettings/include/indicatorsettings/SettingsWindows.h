#pragma once
// How the main window opens the indicator settings windows.

class QWidget;

namespace SettingsWindows {

// The indicator settings window, modal, opened at indicator id (below 1: the
// first entry of its list); returns when it has closed.
void ShowIndicatorSettings(int id);

// The indicator settings window in preset mode over owner: the list is
// fixed at id and nothing is written to "I_Set.Dat". Returns 1 when the
// user confirmed, -1 when he cancelled.
int ShowIndicatorSettingsForPreset(int id, QWidget* owner);

// The My Indicators window: shown modelessly (brought to the front when it
// is open already), closed through its unload steps, and whether it is
// open.
void ShowMyIndicators();
void CloseMyIndicators();
bool MyIndicatorsOpen();
// The main tool bar's toggle: closes the window when it is open, else shows
// it.
void ToggleMyIndicators();

} // namespace SettingsWindows
