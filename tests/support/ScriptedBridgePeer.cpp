/*
 * Stands in for the host end of the bridge by matching each incoming method name against a list of
 * scripted answers. Arrivals are logged first, then a matching one-time answer is consumed, or
 * else the standing answers are sent through the same bridge. Queries read that log, which grows
 * until it is cleared.
 */
#include "support/ScriptedBridgePeer.h"

#include <algorithm>

namespace torvek::test {

void ScriptedBridgePeer::onMethod(const std::string& method, const std::string& paramsJson) {
    sent_.push_back(Message{method, engine::Bridge::paramsFromJson(paramsJson), paramsJson});
    auto matches = [&](const Answer& a) { return a.method == method; };
    // Searches in insertion order, so one-time answers for the same method are used first in,
    // first out. With two queued and one standing, arrivals one and two use the queue and the
    // third gets the standing answer.
    auto once =
        std::find_if(answers_.begin(), answers_.end(), [&](const Answer& a) { return a.once && matches(a); });
    if (once != answers_.end()) {
        // Copied because erasing the entry invalidates the iterator.
        Answer a = *once;
        answers_.erase(once);
        bridge_.call(a.callback, a.valueJson);
        return;
    }
    for (const Answer& a : answers_)
        if (matches(a)) bridge_.call(a.callback, a.valueJson);
}

void ScriptedBridgePeer::answer(const std::string& method, const std::string& callback,
                                const std::string& valueJson) {
    answers_.push_back(Answer{method, callback, valueJson, false});
}

void ScriptedBridgePeer::answerOnce(const std::string& method, const std::string& callback,
                                    const std::string& valueJson) {
    answers_.push_back(Answer{method, callback, valueJson, true});
}

void ScriptedBridgePeer::clearAnswers() {
    answers_.clear();
}

void ScriptedBridgePeer::call(const std::string& callback, const std::string& valueJson) {
    bridge_.call(callback, valueJson);
}

std::vector<std::string> ScriptedBridgePeer::methods() const {
    std::vector<std::string> out;
    for (const Message& m : sent_) out.push_back(m.method);
    return out;
}

int ScriptedBridgePeer::count(const std::string& method) const {
    return static_cast<int>(
        std::count_if(sent_.begin(), sent_.end(), [&](const Message& m) { return m.method == method; }));
}

// The pointer refers into the log, so a later arrival or clearing the log can invalidate it.
const ScriptedBridgePeer::Message* ScriptedBridgePeer::last(const std::string& method) const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
        if (it->method == method) return &*it;
    return nullptr;
}

}  // namespace torvek::test
