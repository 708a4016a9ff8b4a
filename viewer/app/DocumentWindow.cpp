#include "DocumentWindow.h"

#include "ContourPane.h"
#include "Document.h"
#include "LegendPainter.h"
#include "LegendPane.h"
#include "VistramIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The handle between legend and contour pane: a bar in the palette's mid
// tone with dark edges, so it can be seen whatever the style.
class VisibleHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, 0, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
};

class PaneSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new VisibleHandle(orientation(), this); }
};

constexpr int kHandleWidth = 6;

} // namespace

DocumentWindow::DocumentWindow(Document* document, QWidget* parent) : QMdiSubWindow(parent), document_(document)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(vistram::documentIcon());
    auto* body = new QWidget(this);
    staleBar_ = new QLabel(body);
    staleBar_->setObjectName(QStringLiteral("staleBar"));
    staleBar_->setWordWrap(true);
    staleBar_->setMargin(4);
    staleBar_->setAutoFillBackground(true);
    QPalette warning = staleBar_->palette();
    warning.setColor(QPalette::Window, QColor(255, 228, 140));
    warning.setColor(QPalette::WindowText, Qt::black);
    staleBar_->setPalette(warning);
    staleBar_->hide();
    splitter_ = new PaneSplitter(Qt::Horizontal, body);
    splitter_->setHandleWidth(kHandleWidth);
    splitter_->setChildrenCollapsible(false);
    legend_ = new LegendPane(document, options_, splitter_);
    contour_ = new ContourPane(document, options_, splitter_);
    splitter_->addWidget(legend_);
    splitter_->addWidget(contour_);
    // The legend keeps its width; the contour pane takes what the window gains.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(staleBar_);
    layout->addWidget(splitter_, 1);
    setWidget(body);
    setFocusProxy(contour_);
    contour_->initialUpdate();
    splitter_->installEventFilter(this);
    // Other options may want other lines in the legend, and another width.
    connect(contour_, &ContourPane::optionsChanged, legend_, qOverload<>(&QWidget::update));
    connect(contour_, &ContourPane::optionsChanged, this, &DocumentWindow::fitLegend);
    fitLegend();
    if (document) {
        connect(document, &Document::reloadFailed, this, &DocumentWindow::showStale);
        connect(document, &Document::reloaded, staleBar_, &QWidget::hide);
        if (!document->staleReason().isEmpty())
            showStale(document->staleReason());
    }
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::showStale(const QString& reason)
{
    if (!document_)
        return;
    QString why = reason.simplified();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    staleBar_->setText(QStringLiteral("%1 could not be read again (%2); showing the data read before")
                           .arg(document_->title(), why));
    staleBar_->show();
}

Document* DocumentWindow::document() const
{
    return document_;
}

void DocumentWindow::fitLegend()
{
    const int total = splitter_->width();
    const int width = legendWidthWithin(legend_->requiredWidth(), total);
    legend_->setMinimumWidth(width);
    if (legend_->width() == width && legendWidth_ == width)
        return;
    legendWidth_ = width;
    splitter_->setSizes({width, std::max(1, total - width - splitter_->handleWidth())});
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The cap of half the window follows the window's width.
    if (watched == splitter_ && event->type() == QEvent::Resize) {
        const int width = legendWidthWithin(legend_->requiredWidth(), splitter_->width());
        if (width != legend_->minimumWidth() || legend_->width() < width)
            QTimer::singleShot(0, this, &DocumentWindow::fitLegend);
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// The first time the window is shown restored (by Restore or Cascade) it
// would keep the small size it had before it was first maximized: it takes
// two thirds of the workspace instead. Later sizes are the user's.
void DocumentWindow::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || hasNormalSize_)
        return;
    if (isMaximized() || isMinimized())
        return;
    hasNormalSize_ = true;
    QTimer::singleShot(0, this, [this] {
        if (QMdiArea* area = mdiArea(); area && !isMaximized() && !isMinimized())
            resize(area->viewport()->size() * 2 / 3);
    });
}

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit windowClosed(this);
}

// The legend never takes the focus, so the focus moves among the panes that do.
void DocumentWindow::focusPane(int step)
{
    const int count = splitter_->count();
    int current = -1;
    for (int i = 0; i < count; ++i) {
        QWidget* pane = splitter_->widget(i);
        if (pane == QApplication::focusWidget() || pane->isAncestorOf(QApplication::focusWidget()))
            current = i;
    }
    for (int k = 1; k <= count; ++k) {
        const int i = ((current < 0 ? 0 : current) + step * k + count * k) % count;
        QWidget* pane = splitter_->widget(i);
        if (pane->focusPolicy() != Qt::NoFocus) {
            pane->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
