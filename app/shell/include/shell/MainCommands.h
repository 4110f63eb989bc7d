#pragma once
// The commands of the main window as data. Every menu item, the title of
// every top-level menu and every tool-bar button is a command: one QAction
// named after the system's control ("mnuFileOpen", "mnuCLear(3)",
// "imgTBButton(7)"), with its caption, shortcut, tool tip and picture, the
// handler it runs, and the rules that make it visible and enabled. Menus and
// tool bars are built from the tables here; the menu state is the rules
// evaluated against MenuState, never a hand-kept list of calls.
//
// A command without a handler is shown disabled, so the windows that later
// work adds register their handlers by name and the items come alive.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace MainCommands {

// The tutorial item of the Services menu.
enum class TutorialItem { Hidden, Play, Install };

// What the menus and tool bars follow.
struct MenuState {
    bool chartMenus = false;       // a chart window is open (ShowChartMenus)
    bool activeChartItems = false; // the items that save or pass on the current chart
    bool showDerivatives = false;  // the "&Derivatives" feature switch
    bool hiddenMode = false;       // offers "Save Market Report File...."
    bool tickLibraryPresent = false;
    bool toolBar3Wanted = false;   // the user's choice of the third tool bar
    bool backupProgramPresent = false;
    bool adjustDataShown = false;  // the data window's button was used
    TutorialItem tutorial = TutorialItem::Hidden;
    // The state the chart windows set (MenuState.h): the file items that
    // need a chart, the pop-up items that pass the chart on, the chart
    // tools, the overlay items, zooming in and the simulated chart.
    bool chartFileItems = false;
    bool activeChartFloat = false;
    bool chartTools = false;
    bool overlayPlot = false;
    bool overlayShown = false;
    bool chartPlotOverlay = true;
    bool zoomIn = false;
    bool zoomArc = false;
    bool simChartTools = true;
};

using Rule = std::function<bool(const MenuState&)>;

// "name(index)", the name of an item of a control array.
std::string ItemName(std::string_view arrayName, int index);

class CommandCollection {
public:
    explicit CommandCollection(QObject* owner);
    ~CommandCollection();
    CommandCollection(const CommandCollection&) = delete;
    CommandCollection& operator=(const CommandCollection&) = delete;

    // Adds a command with its own action (a menu item, a tool-bar button).
    // Such a command is enabled only once it has a handler.
    QAction* add(const std::string& name, const QString& caption, const QString& shortcut = {});
    // Adds a command for an action that exists already (a menu's title);
    // it needs no handler to be enabled.
    void addExisting(const std::string& name, QAction* action);

    bool contains(const std::string& name) const;
    // The command's action; null for an unknown name.
    QAction* action(const std::string& name) const;
    std::vector<std::string> names() const;

    // The command runs handler when it is chosen (replacing any handler it
    // had); an empty handler leaves it disabled again.
    void setHandler(const std::string& name, std::function<void()> handler);
    bool hasHandler(const std::string& name) const;
    // Extra conditions: the command is shown while visible holds and may be
    // chosen while enabled holds. A command inside a menu also follows that
    // menu's visibility.
    void setVisibleRule(const std::string& name, Rule visible);
    void setEnabledRule(const std::string& name, Rule enabled);
    // A further condition beside the command's enabled rule.
    void addEnabledRule(const std::string& name, Rule enabled);
    void setCheckedRule(const std::string& name, Rule checked);
    // The menu whose visibility also governs name.
    void setParentMenu(const std::string& name, const std::string& menuName);

    // Runs the command's handler when the command is enabled; false when it
    // did not run.
    bool trigger(const std::string& name);

    // Evaluates every rule: visibility, enabling and ticks.
    void apply(const MenuState& state);
    const MenuState& state() const { return m_state; }

    bool isEnabled(const std::string& name) const;
    bool isVisible(const std::string& name) const;

private:
    struct Command;
    Command* find(const std::string& name);
    const Command* find(const std::string& name) const;
    bool visibleUnder(const Command& command, const MenuState& state) const;

    QObject* m_owner;
    std::map<std::string, Command, std::less<>> m_commands;
    MenuState m_state;
};

// One row of the menu tree: its depth (0 a top-level menu), the control's
// name, its caption ("-" a separator) and shortcut. A row followed by a
// deeper row opens a submenu.
struct MenuRow {
    int level;
    const char* name;
    const char* caption;
    const char* shortcut = "";
};

// The main window's menu tree, top-level menus in menu-bar order.
const std::vector<MenuRow>& MenuTree();

// Builds the menu bar from the tree, adding every item, submenu and menu
// title to commands; answers the top-level menus by name. "&Optimiser" has
// no items and is a command of the menu bar itself.
std::map<std::string, QMenu*> BuildMenuBar(QMenuBar* bar, CommandCollection& commands);

// The rules of the menu tree that hold from the start: the chart menus,
// the file items that need a chart, the items of the feature switches and
// of programs that may be missing.
void ApplyStandardRules(CommandCollection& commands);

// The top-level menus that need an open chart.
const std::vector<std::string>& ChartMenuNames();

} // namespace MainCommands
