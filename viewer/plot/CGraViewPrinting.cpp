/*
 * Prints the view by drawing it into a printer context, then re-attaches the plotter to the
 * window's picture size. Each print command uses the application's printer or a local default,
 * lets PreparePrinter adjust it, and then prints after the dialog, prints directly, or opens a
 * preview.
 */
#include "CGraView.h"

#include "DeviceContext.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

void CGraView::PrintPage(QPrinter& printer)
{
    {
        DeviceContext dc(printer, DeviceContext::Kind::Printer);
        if (dc.IsActive()) {
            OnPrepareDC(dc);
            OnDraw(dc);
        }
        // The printer context ends at this brace, so the plotter must not stay attached to it.
        if (plotter->GetAttachedDC() == &dc)
            plotter->AttachDC(nullptr);
    }
    // The page was the plotter's viewport; give it back to the window, whose
    // scroll bars and mouse read-out depend on it.
    ensurePictureSize();
    DeviceContext measure(picture_);
    OnPrepareDC(measure);
    // The measuring context dies at return, so the plotter keeps only the viewport it was given.
    plotter->AttachDC(nullptr);
}

bool CGraView::OnPreparePrinting(QPrinter& printer)
{
    QPrintDialog dialog(&printer, this);
    // A page range is not offered, since only one page is drawn.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

void CGraView::OnFilePrint()
{
    QPrinter own;
    // The local printer is used only when the application set none; it lives only as long as this
    // command.
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    PreparePrinter(printer);
    if (OnPreparePrinting(printer))
        PrintPage(printer);
}

void CGraView::OnFilePrintDirect()
{
    QPrinter own;
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    PreparePrinter(printer);
    PrintPage(printer);
}

void CGraView::OnFilePrintPreview()
{
    QPrinter own;
    QPrinter& printer = printer_ != nullptr ? *printer_ : own;
    PreparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview calls PrintPage each time it renders its pages.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* page) { PrintPage(*page); });
    dialog.exec();
}
