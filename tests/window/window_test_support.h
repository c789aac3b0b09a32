#pragma once
// Fakes and a recording window shared by the window tests.

#include "controls/hot_command.h"
#include "controls/uc_pbar.h"
#include "support/fakes.h"
#include "tree/node_text.h"
#include "tree/tree_model.h"
#include "window/main_window.h"

#include <QEventLoop>
#include <QList>

#include <optional>

const QString ConfigKey = QStringLiteral("Software\\Headlight\\GetRight\\Config\\");

// The position of the node with this key in the model's tree, or 0.
inline int positionOfKey(const TreeModel& model, const QString& key)
{
    for (int p = 1; p <= model.nodeCount(); ++p)
        if (NodeText::key(model.tree(), p) == key)
            return p;
    return 0;
}

inline QString keyAt(const TreeModel& model, int position)
{
    return NodeText::key(model.tree(), position);
}

// The records of the window's analysed log; 0 without one.
inline int recordCount(const MainWindow& w)
{
    const auto& analysis = w.session().analysis();
    return analysis ? analysis->logEntries->count() : 0;
}

// The window with its desktop seams recorded instead of shown.
class TestWindow : public MainWindow {
public:
    struct Message {
        QString text;
        QMessageBox::Icon icon;
        QString title;
        QString detail;
        // What the window showed while the box was up.
        bool reReadHidden;
        bool exitHidden;
        bool progressHidden;
        QString progressCaption;
    };

    using MainWindow::MainWindow;

    QList<Message> messages;
    // Whether the analysis or a fill that a command starts is waited for
    // before the command returns, so a test reads its outcome at once. Tests
    // of what happens while it runs switch this off.
    bool settleWork = true;
    std::optional<QString> chosenFile; // nothing: the dialog is cancelled
    int dialogs = 0;
    int moves = 0;

    template <typename T> T* control(const char* name) const
    {
        T* widget = findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

protected:
    void showMessage(const QString& text, QMessageBox::Icon icon, const QString& title,
                     const QString& detail) override
    {
        messages.append({text, icon, title, detail, control<HotCommand>("cmdReRead")->isHidden(),
                         control<HotCommand>("cmdExit")->isHidden(),
                         control<UcPBar>("PBar1")->isHidden(),
                         control<UcPBar>("PBar1")->caption()});
    }
    std::optional<QString> chooseLogFile() override
    {
        ++dialogs;
        return chosenFile;
    }
    bool startSystemMove() override
    {
        ++moves;
        return true;
    }
    void workStarted() override
    {
        if (!settleWork || !isWorking())
            return;
        QEventLoop loop;
        QObject::connect(this, &MainWindow::workSettled, &loop, &QEventLoop::quit);
        loop.exec();
    }
};
