/*
 * Implements the contour pane. Command ids are matched against a static table of handler and
 * update member functions, and the pane's own plot options are handed to the document to draw.
 * setDocument wires the document's contentsChanged signal to a repaint. A right click activates
 * the child window holding the pane and builds a popup whose state comes from the window's router,
 * or from this view when there is none. It then runs the chosen command the same way. Each plot
 * command changes the options, repaints and emits OptionsChanged so the window's commands show the
 * new state.
 */
#include "VistramView.h"

#include "BandColors.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ComponentDlg.h"
#include "ConRanges.h"
#include "MagnifyDlg.h"
#include "VistramDoc.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusTipEvent>

#include <iterator>
#include <memory>

namespace {

// One row of the command table: the id, the handler run when the command fires, and the update
// handler that sets its enabled and checked state; a null update leaves the CCmdUI as it came.
struct MessageMapEntry {
    int id;
    void (CVistramView::*command)();
    void (CVistramView::*update)(CCmdUI*);
};

// Searched in order by OnCmdMsg, so the first row with a matching id is used; the zoom, pan,
// magnify and print rows name base-class handlers, called on this view.
const MessageMapEntry kMessageMap[] = {
    {ID_VIEW_COMPONENT, &CVistramView::OnComponent, &CVistramView::OnUpdateComponent},
    {ID_VIEW_DEFORMATION, &CVistramView::OnDeformation, &CVistramView::OnUpdateDeformation},
    {ID_VIEW_DEFORMED, &CVistramView::OnDeformed, &CVistramView::OnUpdateDeformed},
    {ID_VIEW_SHOWMESH, &CVistramView::OnShowMesh, &CVistramView::OnUpdateShowMesh},
    {ID_VIEW_SMOOTHED, &CVistramView::OnSmoothed, &CVistramView::OnUpdateSmoothed},
    {ID_VIEW_NODENUMBERS, &CVistramView::OnNodeNumbers, &CVistramView::OnUpdateNodeNumbers},
    {ID_VIEW_ELEMENTNUMBERS, &CVistramView::OnElementNumbers, &CVistramView::OnUpdateElementNumbers},
    {ID_VIEW_ZOOMIN, &CGraView::OnZoomIn, nullptr},
    {ID_VIEW_ZOOMOUT, &CGraView::OnZoomOut, nullptr},
    {ID_VIEW_RESETZOOM, &CGraView::OnResetZoom, nullptr},
    {ID_VIEW_PAN, &CGraView::OnPan, &CVistramView::OnUpdatePan},
    {ID_VIEW_MAGNIFY, &CGraView::OnMagnify, &CVistramView::OnUpdateMagnify},
    {ID_FILE_PRINT, &CGraView::OnFilePrint, nullptr},
    {ID_FILE_PRINT_DIRECT, &CGraView::OnFilePrintDirect, nullptr},
    {ID_FILE_PRINT_PREVIEW, &CGraView::OnFilePrintPreview, nullptr},
};

// The popup's items in menu order; each id must be in the command table that findCommand searches,
// as CreatePopupMenu uses its entry directly.
const int kPopupCommands[] = {ID_VIEW_COMPONENT, ID_VIEW_DEFORMATION, ID_VIEW_SHOWMESH, ID_VIEW_SMOOTHED,
                              ID_VIEW_DEFORMED};

} // namespace

CVistramView::CVistramView(QWidget* parent) : CGraView(parent)
{
    loadBandColors(*plotter);
}

CVistramView::~CVistramView() = default;

CVistramDoc* CVistramView::GetDocument() const
{
    return document_;
}

void CVistramView::setDocument(CVistramDoc* document)
{
    // Drops every connection from the old document to this view, so a replaced document no longer
    // triggers repaints here.
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = document;
    if (document_)
        connect(document_, &CVistramDoc::contentsChanged, this, &CGraView::Invalidate);
    // Repaints even when the new document is null, so the pane then draws an empty plot.
    Invalidate();
}

CConRanges* CVistramView::Legend() const
{
    // The legend is found by position: it must be the first widget of the splitter that is this
    // pane's parent; any other layout gives null.
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!splitter || splitter->count() == 0)
        return nullptr;
    return qobject_cast<CConRanges*>(splitter->widget(0));
}

void CVistramView::OnInitialUpdate()
{
    // The legend is given the address of this pane's options, not a copy.
    if (CConRanges* legend = Legend())
        legend->setContourOptions(&options);
    // With no document the model is a 1 by 1 extent centred on the origin.
    double width = 1.0, height = 1.0, centreX = 0.0, centreY = 0.0;
    if (document_)
        document_->GetExtent(width, height, centreX, centreY);
    plotter->SetCenter(WorldPoint{0.0, 0.0});
    plotter->SetModelExtents(centreX, centreY, width, height);
    // The base's initial update runs last, after the plotter has the model's extent.
    CGraView::OnInitialUpdate();
}

void CVistramView::OnDraw(DeviceContext&)
{
    // DrawPlot takes the options by reference and may set factorKnown; a change is announced after
    // the draw so the Deformation command's enabling follows it.
    const std::int32_t factorKnown = options.factorKnown;
    plotter->BeginPlot();
    if (document_)
        document_->DrawPlot(options, *plotter);
    plotter->EndPlot();
    if (options.factorKnown != factorKnown)
        emit OptionsChanged();
}

bool CVistramView::OnCmdMsg(int id, CCmdUI* ui)
{
    // A null ui runs the command; otherwise only its state is updated. Any id in the table returns
    // true, even with no update handler.
    for (const MessageMapEntry& entry : kMessageMap) {
        if (entry.id != id)
            continue;
        if (!ui)
            (this->*entry.command)();
        else if (entry.update)
            (this->*entry.update)(ui);
        return true;
    }
    return false;
}

void CVistramView::toggle(std::int32_t& flag)
{
    // Zero becomes 1 and any nonzero value becomes 0.
    flag = !flag;
    Invalidate();
    emit OptionsChanged();
}

void CVistramView::OnComponent()
{
    if (!document_)
        return;
    CComponentDlg dialog(this);
    QStringList names;
    // The current component given here is that of the pane that drew last, so it is replaced by
    // this pane's own.
    document_->GetComponentInfo(dialog.m_count, dialog.m_current, names);
    // This window's own component, whatever another window drew last.
    dialog.m_current = options.component;
    // names is local, so this pointer is only good while the dialog runs.
    dialog.m_names = &names;
    if (dialog.exec() != QDialog::Accepted)
        return;
    options.component = dialog.m_current;
    // The plot data's options copy takes this pane's choice; the legend repaints as well, since
    // the component changed.
    document_->data().setOptions(options);
    Invalidate();
    if (CConRanges* legend = Legend())
        legend->update();
    emit OptionsChanged();
}

void CVistramView::OnDeformation()
{
    CMagnifyDlg dialog(this);
    dialog.m_factor = options.factor;
    dialog.m_defaultFactor = options.defaultFactor;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Accepting the factor also switches the deformed plot on.
    options.deformed = 1;
    options.factor = dialog.m_factor;
    Invalidate();
    emit OptionsChanged();
}

void CVistramView::OnDeformed()
{
    toggle(options.deformed);
}

void CVistramView::OnShowMesh()
{
    // With component -1 and the mesh shown, the toggle gives 0 and the next step sets it back to
    // 1, so the mesh stays on.
    options.showMesh = !options.showMesh;
    // With no component the mesh is the whole picture.
    if (options.component == -1)
        options.showMesh = 1;
    Invalidate();
    emit OptionsChanged();
}

void CVistramView::OnSmoothed()
{
    toggle(options.smoothed);
}

void CVistramView::OnNodeNumbers()
{
    toggle(options.nodeNumbers);
}

void CVistramView::OnElementNumbers()
{
    toggle(options.elementNumbers);
}

// Leaves the command's state as the CCmdUI holds it.
void CVistramView::OnUpdateComponent(CCmdUI*) {}

void CVistramView::OnUpdateDeformation(CCmdUI* ui)
{
    // Enabled only once a draw has set factorKnown to 1.
    ui->Enable(options.factorKnown == 1);
}

void CVistramView::OnUpdateDeformed(CCmdUI* ui)
{
    ui->SetCheck(options.deformed != 0);
}

void CVistramView::OnUpdateShowMesh(CCmdUI* ui)
{
    ui->SetCheck(options.showMesh != 0);
    // With no component the mesh is forced on, so neither mesh nor smoothing can be changed.
    ui->Enable(options.component != -1);
}

void CVistramView::OnUpdateSmoothed(CCmdUI* ui)
{
    ui->SetCheck(options.smoothed != 0);
    ui->Enable(options.component != -1);
}

void CVistramView::OnUpdateNodeNumbers(CCmdUI* ui)
{
    ui->SetCheck(options.nodeNumbers != 0);
    // Node and element numbers can be chosen only while the mesh is shown.
    ui->Enable(options.showMesh == 1);
}

void CVistramView::OnUpdateElementNumbers(CCmdUI* ui)
{
    ui->SetCheck(options.elementNumbers != 0);
    ui->Enable(options.showMesh == 1);
}

void CVistramView::OnUpdatePan(CCmdUI* ui)
{
    // The base's parameterless OnUpdatePan gives the check state; the header's using-declaration
    // keeps it visible beside this overload.
    ui->SetCheck(OnUpdatePan());
}

void CVistramView::OnUpdateMagnify(CCmdUI* ui)
{
    ui->SetCheck(OnUpdateMagnify());
}

CCmdRouter* CVistramView::router() const
{
    // Null when the top-level window is not a CCmdRouter; the callers then fall back to this
    // view's OnCmdMsg.
    return dynamic_cast<CCmdRouter*>(window());
}

void CVistramView::activateFrame()
{
    // Stops at the nearest enclosing MDI child, activating it only if it belongs to an area.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
            return;
        }
    }
}

QMenu* CVistramView::CreatePopupMenu()
{
    // Parented to the top-level window; OnRButtonDown owns and deletes it through a unique_ptr.
    auto* menu = new QMenu(window());
    for (int id : kPopupCommands) {
        const CommandInfo* info = findCommand(id);
        QAction* action = menu->addAction(QString::fromLatin1(info->menuText));
        action->setData(id);
        action->setCheckable(info->checkable);
        action->setStatusTip(commandPrompt(*info));
    }
    // Prompts go to the window's status bar, as for the menus' items.
    auto showPrompt = [this](const QString& text) {
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(window(), &tip);
    };
    connect(menu, &QMenu::hovered, this, [showPrompt](QAction* action) { showPrompt(action->statusTip()); });
    connect(menu, &QMenu::aboutToHide, this, [showPrompt] { showPrompt(QString()); });
    // The commands' state comes from the same update handlers as the menu's,
    // whenever the popup opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            // Without a router, an id this view does not handle is disabled.
            CCmdUI ui(action->data().toInt());
            if (CCmdRouter* r = router())
                r->UpdateCommand(ui);
            else if (!OnCmdMsg(ui.m_nID, &ui))
                ui.Enable(false);
            action->setEnabled(ui.m_enabled);
            action->setChecked(ui.m_checked);
        }
    });
    return menu;
}

void CVistramView::OnRButtonDown(const QPoint& point)
{
    // The pane under the mouse becomes the active view, so the route of the
    // popup's commands leads here.
    activateFrame();
    // The menu is destroyed before the command runs; a dismissed menu gives id 0 and nothing
    // happens.
    std::unique_ptr<QMenu> menu(CreatePopupMenu());
    QAction* chosen = menu->exec(viewport()->mapToGlobal(point));
    const int id = chosen ? chosen->data().toInt() : 0;
    menu.reset();
    if (id == 0)
        return;
    if (CCmdRouter* r = router()) {
        r->ExecuteCommand(id);
    } else {
        CCmdUI ui(id);
        // Without a router the command runs only if its update handler left it enabled.
        if (OnCmdMsg(id, &ui) && ui.m_enabled)
            OnCmdMsg(id, nullptr);
    }
}

void CVistramView::mousePressEvent(QMouseEvent* event)
{
    // The right button is not passed to the base's press handling.
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        event->accept();
        return;
    }
    CGraView::mousePressEvent(event);
}
