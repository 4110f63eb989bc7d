#pragma once
// The fixture of the settings windows' tests: a program folder of the
// test's own, a fresh program state and main window link, the factory
// indicator settings, and scripted message boxes.

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

class SettingsWindowFixture : public ::testing::Test {
protected:
    SettingsWindowFixture() : m_install(m_dir.path())
    {
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        mainWindowLink() = MainWindowLink{};
        settingsStore() = SettingsStore{};
        FactorySettings::DefaultIndicatorSettings(0);
        platform::paths::createFolders(m_dir.file("Common"));
    }
    ~SettingsWindowFixture() override
    {
        mainWindowLink() = MainWindowLink{};
        settingsStore() = SettingsStore{};
    }

    static IndicatorSettingsArray& settings() { return settingsStore().Indicators; }

    // Types text into a control key by key, as the keyboard would.
    static void type(QWidget* control, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(control, &press);
        }
    }
    static void press(QWidget* control, Qt::Key key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(control, &event);
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    tqtest::ScriptedMessageBox m_messages;
};
