/*
 * Lets a widget take one dropped local file. The constructor turns on drops for the widget and
 * installs this object as its event filter, so drag and drop events reach eventFilter before the
 * widget sees them. eventFilter asks DraggedFile for the single local path and lets the Accepts
 * test decide. Highlight changes the widget's palette while an accepted file hovers, and Dropped
 * gets the path when the file is let go. The widget is also this object's parent, so the filter
 * lives exactly as long as the widget.
 */
#include "DropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

// Returns empty for null mime data, for data without URLs, for two or more URLs, or for one URL
// that is not a local file. For example, two files dragged together give an empty path, so the
// drag is not claimed.
QString DraggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

bool HasExtension(const QString& path, const char* extension) {
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

bool IsProjectPath(const QString& path) {
    return HasExtension(path, ".ini") || QFileInfo(path).isDir();
}

DropTarget::DropTarget(QWidget* widget, Accepts accepts, Dropped dropped)
    : QObject(widget), widget_(widget), accepts_(std::move(accepts)), dropped_(std::move(dropped)) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

// The palette and auto-fill are saved only on the change from off to on. Every DragMove calls this
// with true again, and without the check the saved palette would be overwritten with the lit one.
// Turning off restores both.
void DropTarget::Highlight(bool on) {
    if (on == lit_)
        return;
    lit_ = on;
    if (on) {
        palette_ = widget_->palette();
        autoFill_ = widget_->autoFillBackground();
        QPalette lit = palette_;
        // Base is the colour edit fields paint and Window the colour other widgets paint.
        // Auto-fill makes a plain widget actually fill its Window colour.
        const QColor colour = palette_.color(QPalette::Highlight).lighter(170);
        lit.setColor(QPalette::Base, colour);
        lit.setColor(QPalette::Window, colour);
        widget_->setPalette(lit);
        widget_->setAutoFillBackground(true);
    } else {
        widget_->setPalette(palette_);
        widget_->setAutoFillBackground(autoFill_);
    }
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // DragEnter and DragMove share this branch, and the cast holds for both because
        // QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QString file = DraggedFile(drag->mimeData());
        // A drag that is not exactly one local file is not filtered, so the widget and its parents
        // handle it as usual.
        if (file.isEmpty())
            return false;
        // A file this widget does not take goes on to the widgets around it, and never into
        // an edit field as text.
        const bool taken = accepts_(file);
        drag->setAccepted(taken);
        if (taken)
            drag->acceptProposedAction();
        // A refused file turns the light off, which undoes lighting left over from an earlier move
        // over the same widget.
        Highlight(taken);
        return true;
    }
    case QEvent::DragLeave:
        // The leave event is passed on as well, so the widget also sees the drag go.
        Highlight(false);
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        Highlight(false);
        // The test is asked again at the drop instead of relying on the last move's answer. A
        // refused file is ignored but still swallowed, so the widget never takes it as text.
        if (!accepts_(file)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        dropped_(file);
        return true;
    }
    default:
        return false;
    }
}
