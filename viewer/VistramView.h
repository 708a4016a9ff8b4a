#pragma once
// The contour pane: a graphics view that draws the document's contour bands
// of one component over the mesh, with its own plot options. It handles the
// plot commands of the View menu and the zoom, pan, magnify and print
// commands of its base, and opens a popup of five plot commands on the right
// mouse button. The legend pane beside it reads its options.

#include "CGraView.h"
#include "CmdTarget.h"
#include "ConOptions.h"

#include <QPointer>

class CConRanges;
class CVistramDoc;
class QMenu;

class CVistramView : public CGraView, public CCmdTarget {
    Q_OBJECT

public:
    explicit CVistramView(QWidget* parent = nullptr);
    ~CVistramView() override;

    void setDocument(CVistramDoc* document);
    CVistramDoc* GetDocument() const;

    // Links the legend pane beside this one to the options, and shows the
    // whole model: call once the document holds its file.
    void OnInitialUpdate() override;
    void OnDraw(DeviceContext& dc) override;

    bool OnCmdMsg(int id, CCmdUI* ui) override;

    // Command handlers.
    void OnComponent();
    void OnDeformation();
    void OnDeformed();
    void OnShowMesh();
    void OnSmoothed();
    void OnNodeNumbers();
    void OnElementNumbers();

    // Update handlers.
    void OnUpdateComponent(CCmdUI* ui);
    void OnUpdateDeformation(CCmdUI* ui);
    void OnUpdateDeformed(CCmdUI* ui);
    void OnUpdateShowMesh(CCmdUI* ui);
    void OnUpdateSmoothed(CCmdUI* ui);
    void OnUpdateNodeNumbers(CCmdUI* ui);
    void OnUpdateElementNumbers(CCmdUI* ui);
    using CGraView::OnUpdateMagnify;
    using CGraView::OnUpdatePan;
    void OnUpdatePan(CCmdUI* ui);
    void OnUpdateMagnify(CCmdUI* ui);

    // The right-button popup: builds it (commands updated through the
    // window's route), runs it at the point and destroys it.
    void OnRButtonDown(const QPoint& point);
    // The popup's five commands, not yet updated; the caller owns it.
    QMenu* CreatePopupMenu();

    // The legend pane of the same child window, if there is one.
    CConRanges* Legend() const;

    CConOptions options;

signals:
    // The options changed in a way the window's commands show (check marks
    // or enabling): after a command, or when a draw learned the factor.
    void OptionsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void toggle(std::int32_t& flag);
    void activateFrame();
    CCmdRouter* router() const;

    QPointer<CVistramDoc> document_;
};
