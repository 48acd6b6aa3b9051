/*
 * Gives each debug-panel button an action that builds its service window on first use. Later
 * clicks raise and focus that window. Because the windows delete themselves on close, the QPointer
 * goes null and the next click builds a fresh one.
 */
#include "ui/service/service_tools.h"

#include "ui/hub/hub.h"
#include "ui/service/frm_trim_wild.h"
#include "ui/service/kv_tester.h"
#include "ui/service/reg_values.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kv {

namespace {

// Opens the window `make` builds, or raises the one already open.
std::function<void()> opener(std::function<QWidget*()> make) {
    // A shared pointer, so every copy of the returned function sees the same remembered window.
    auto open = std::make_shared<QPointer<QWidget>>();
    return [open, make = std::move(make)] {
        if (!*open)
            *open = make();
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    };
}

}  // namespace

void InstallServiceTools(hub& owner) {
    hub* main = &owner;
    main->setServiceTool(ToolTrimValues,
                         opener([main] { return new RegValues(main->engine(), main); }));
    main->setServiceTool(ToolTrimWild,
                         opener([main] { return new frmTrimWild(main->engine(), main); }));
    main->setServiceTool(ToolTester,
                         opener([main] { return new KVtester(main->connection(), main); }));
}

}  // namespace kv
