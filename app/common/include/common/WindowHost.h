#pragma once
// The calls with which TQ-Main measures and moves this program's windows
// (CenterWindow): window handles are QWidget pointers. The program installs
// them once after its QApplication exists; a handle that is no live widget
// is left alone.

void InstallWindowHost();
