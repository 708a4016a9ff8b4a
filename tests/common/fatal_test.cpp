/*
 * Checks fatal::fail. The message goes to standard output or standard error, with cout text
 * buffered earlier coming first, and a handler that returns still ends the process.
 * ScopedThrowingHandler turns the stop into a fatal::Error that carries the message and the
 * stream, and puts back whatever handler was there before it.
 */
#include "fatal.h"
#include "fatal_expect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace {

TEST(FatalDeathTest, MessageGoesToStandardOutputWithoutLineEnd)
{
    EXPECT_FATAL_OUT(fatal::fail("Error in node numbering"), "Error in node numbering");
}

TEST(FatalDeathTest, MessageCanGoToStandardError)
{
    EXPECT_FATAL_ERR(fatal::fail("createDof: Unable to allocate memory.", fatal::Stream::Err),
                     "createDof: Unable to allocate memory.");
}

TEST(FatalDeathTest, EarlierBufferedConsoleTextIsFlushedFirst)
{
    // The two expected literals join into one text: the buffered line directly followed by the
    // message.
    EXPECT_FATAL_OUT(
        {
            std::cout << "Error in setting essential BC's";
            fatal::fail("Error in reading natural BCs");
        },
        "Error in setting essential BC's" "Error in reading natural BCs");
}

TEST(FatalDeathTest, HandlerThatReturnsStillEndsTheProcess)
{
    EXPECT_FATAL_OUT(
        {
            fatal::setHandler([](const char*, fatal::Stream) {});
            fatal::fail("Too large a node id.");
        },
        "Too large a node id.");
}

TEST(Fatal, ThrowingHandlerTurnsTheFaultIntoAnException)
{
    fatal::ScopedThrowingHandler guard;
    try {
        fatal::fail(std::string("Error in GetCoeff"));
        FAIL() << "fail returned";
    } catch (const fatal::Error& e) {
        EXPECT_EQ(e.message, "Error in GetCoeff");
        EXPECT_EQ(e.stream, fatal::Stream::Out);
    }
}

TEST(Fatal, ScopedHandlerRestoresThePreviousOne)
{
    fatal::Handler before = fatal::setHandler(nullptr);
    {
        fatal::ScopedThrowingHandler guard;
        // Inside the scope, throwingHandler is what setHandler reports as the previous handler.
        EXPECT_EQ(fatal::setHandler(&fatal::throwingHandler), &fatal::throwingHandler);
    }
    EXPECT_EQ(fatal::setHandler(before), nullptr);
}

} // namespace
