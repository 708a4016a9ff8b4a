#pragma once
// Every test class of viewer_app_tests registers itself here; the main
// program runs them all in one QApplication on the offscreen platform, with
// configuration and runtime folders of its own.

#include <QObject>

#include <functional>
#include <vector>

namespace apptest {

using Factory = std::function<QObject*()>;

std::vector<Factory>& registry();

struct Registration {
    explicit Registration(Factory factory) { registry().push_back(std::move(factory)); }
};

} // namespace apptest

#define APP_TEST_CLASS(Class) \
    static const ::apptest::Registration Class##Registration([] { return static_cast<QObject*>(new Class); })
