#pragma once
// Every test class of viewer_tests registers itself here; the main program
// runs them all in one QApplication on the offscreen platform.

#include <QObject>

#include <functional>
#include <vector>

namespace viewertest {

using Factory = std::function<QObject*()>;

std::vector<Factory>& registry();

struct Registration {
    explicit Registration(Factory factory) { registry().push_back(std::move(factory)); }
};

} // namespace viewertest

#define VIEWER_TEST_CLASS(Class) \
    static const ::viewertest::Registration Class##Registration([] { return static_cast<QObject*>(new Class); })
