#pragma once

#include "ui/Popover.h"

#include "kit/Link/StoreValues.h"

#include <QPointer>
#include <QToolButton>
#include <QUrl>

namespace kit {
class NodeStore;
}

// The toolbar's update button: shown only while the store has an update notice; a click toggles
// a popover with the version, the release notes and, for an https link, a Download button.
class UpdateIndicator : public QToolButton {
    Q_OBJECT
public:
    explicit UpdateIndicator(kit::NodeStore& store, QWidget* parent = nullptr);
    ~UpdateIndicator() override;

    bool isPresented() const;
    ui::Popover* popover() const { return popover_; }

    // The link a Download button may open: present, valid, https with a host. Anything else
    // (http, file, custom schemes) gets no Download row.
    static bool isDownloadable(const std::optional<QUrl>& url);

Q_SIGNALS:
    void presentedChanged(bool presented);

private:
    void refresh();
    void toggle();
    void present();
    void dismiss();

    kit::NodeStore& m_store;
    QPointer<ui::Popover> popover_;
    std::optional<kit::UpdateNotice> m_shown;  // the notice the open popover shows
};
