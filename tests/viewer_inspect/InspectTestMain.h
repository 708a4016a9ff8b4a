#pragma once
// Every test class of viewer_inspect_tests registers itself here; the main
// program runs them all.

#include <QObject>

#include <functional>
#include <vector>

namespace inspecttest {

using Factory = std::function<QObject*()>;

std::vector<Factory>& registry();

struct Registration {
    explicit Registration(Factory factory) { registry().push_back(std::move(factory)); }
};

} // namespace inspecttest

#define INSPECT_TEST_CLASS(Class) \
    static const ::inspecttest::Registration Class##Registration([] { return static_cast<QObject*>(new Class); })
