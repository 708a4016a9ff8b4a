#pragma once

#include <QCursor>

class QWidget;

// Something that sets the mouse cursor of a view's drawing area; the view
// installs one while a mouse mode is active.
class CGraCursor {
public:
    virtual ~CGraCursor() = default;
    virtual void Set(QWidget& widget) const = 0;
};

// The four-headed arrow of the pan mode: 32 x 32, monochrome, hot spot
// (16, 15), drawn here rather than loaded.
class CPanCursor : public CGraCursor {
public:
    static const CPanCursor& Instance();
    static QCursor Shape();
    void Set(QWidget& widget) const override;
};

// The system's cross-hair, for the magnify mode.
class CCrossCursor : public CGraCursor {
public:
    static const CCrossCursor& Instance();
    void Set(QWidget& widget) const override;
};
