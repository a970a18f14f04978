/*
 * Tests TRetryQuestion, which puts a message followed by "\r\rDo you want to retry?" to the
 * prompter and turns the answer into a retry result, a cancel request on the sink, or a remembered
 * NoToAll that answers later questions without asking.
 */
#include "loading/fetching/RetryQuestion.h"

#include "loading/RecordingServices.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

TEST(RetryQuestion, FollowsTheAnswer) {
    struct Case {
        TRetryAnswer answer;
        bool retry, cancel, noToAll;
    };
    // Each answer sets exactly one outcome, and No sets none of them: Yes only retries, Abort only
    // requests a cancel, NoToAll only sets the flag.
    const Case cases[] = {
        {TRetryAnswer::Yes, true, false, false},
        {TRetryAnswer::No, false, false, false},
        {TRetryAnswer::Abort, false, true, false},
        {TRetryAnswer::NoToAll, false, false, true},
    };
    for (const auto& c : cases) {
        test::TRecordingSink sink;
        test::TScriptedRetryPrompter prompter;
        prompter.Answers = {c.answer};
        TRetryQuestion question(prompter, sink);
        EXPECT_EQ(question.ShouldRetry("Login denied"), c.retry);
        EXPECT_EQ(sink.CancelRequested(), c.cancel);
        EXPECT_EQ(question.NoToAll(), c.noToAll);
        ASSERT_EQ(prompter.Questions.size(), 1u);
        EXPECT_EQ(prompter.Questions[0], "Login denied\r\rDo you want to retry?");
    }
}

TEST(RetryQuestion, NoToAllAnswersEveryLaterQuestionUntilCleared) {
    test::TRecordingSink sink;
    test::TScriptedRetryPrompter prompter;
    prompter.Answers = {TRetryAnswer::NoToAll, TRetryAnswer::Yes};
    TRetryQuestion question(prompter, sink);
    EXPECT_FALSE(question.ShouldRetry("first"));
    // While NoToAll is set, the prompter is not asked again. ClearNoToAll makes the next question
    // reach the prompter, and its scripted Yes then retries.
    EXPECT_FALSE(question.ShouldRetry("second"));
    EXPECT_EQ(prompter.Questions.size(), 1u);
    question.ClearNoToAll();
    EXPECT_TRUE(question.ShouldRetry("third"));
    EXPECT_EQ(prompter.Questions.size(), 2u);
}

} // namespace
} // namespace qfo
