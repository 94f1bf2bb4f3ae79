/*
 * Keeps a stack of explicit transactions above one implicit transaction and decides when their
 * completion blocks run. Settings and added animations go to the innermost open transaction;
 * closing it moves its block, with the animations it waits for, to a pending list. The render
 * server's tick flushes the implicit transaction and later calls deliverPending, which runs posted
 * work and then the blocks that are due. All of this is one unlocked state, so calls have to come
 * from a single thread.
 */
#include "platform/quartzcore/CATransaction.hpp"

#include "platform/quartzcore/CAAnimation.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace tavelo {
namespace {

struct Transaction {
    bool disableActions = false;
    double animationDuration = CATransaction::kDefaultAnimationDuration;
    std::shared_ptr<const CAMediaTimingFunction> timingFunction;
    std::function<void()> completion;
    // Weak, so that waiting for an animation does not keep it alive; allDone counts an expired one
    // as done.
    std::vector<std::weak_ptr<CAAnimation>> animations;
};

struct PendingCompletion {
    std::function<void()> block;
    std::vector<std::weak_ptr<CAAnimation>> animations;
};

struct State {
    Transaction implicit;
    std::vector<Transaction> explicitStack;
    // Begins beyond the nesting limit, counted without a stack entry. It is above 0 only while the
    // stack is full.
    std::size_t foldedBegins = 0;
    std::vector<std::function<void()>> posted;
    std::vector<PendingCompletion> completions;
};

State& state() {
    static State instance;
    return instance;
}

// The reference is good only until the next begin or commit, which may move or remove the stack
// entry.
Transaction& current() {
    State& s = state();
    return s.explicitStack.empty() ? s.implicit : s.explicitStack.back();
}

// Without a completion block nothing has to wait, so the transaction is simply dropped.
void close(Transaction&& transaction) {
    if (transaction.completion) {
        state().completions.push_back(
            {std::move(transaction.completion), std::move(transaction.animations)});
    }
}

bool allDone(const PendingCompletion& pending) {
    return std::all_of(pending.animations.begin(), pending.animations.end(), [](const auto& weak) {
        auto animation = weak.lock();
        return !animation || animation->isCompleteOrDetached();
    });
}

} // namespace

// A new entry starts from the defaults, not from the enclosing transaction's settings. A folded
// begin adds none, so settings made inside it change the innermost real transaction.
void CATransaction::begin() {
    State& s = state();
    if (s.explicitStack.size() >= kMaxNestedTransactions) {
        ++s.foldedBegins;
        return;
    }
    s.explicitStack.emplace_back();
}

void CATransaction::commit() {
    State& s = state();
    // Folded begins are the innermost ones, so they are matched before any real entry is popped.
    if (s.foldedBegins > 0) {
        --s.foldedBegins;
        return;
    }
    if (s.explicitStack.empty()) {
        // An unbalanced commit commits the implicit transaction, as a flush would.
        flush();
        return;
    }
    Transaction transaction = std::move(s.explicitStack.back());
    s.explicitStack.pop_back();
    // The enclosing transaction also waits for what was added inside this one.
    auto& outer = current().animations;
    // This has to copy the list before close moves it away.
    outer.insert(outer.end(), transaction.animations.begin(), transaction.animations.end());
    close(std::move(transaction));
}

void CATransaction::flush() {
    State& s = state();
    // Installing a fresh Transaction also resets settings made outside any begin, such as a
    // changed duration.
    close(std::exchange(s.implicit, Transaction{}));
}

bool CATransaction::disableActions() {
    return current().disableActions;
}

void CATransaction::setDisableActions(bool disable) {
    current().disableActions = disable;
}

double CATransaction::animationDuration() {
    return current().animationDuration;
}

void CATransaction::setAnimationDuration(double seconds) {
    current().animationDuration = seconds;
}

std::shared_ptr<const CAMediaTimingFunction> CATransaction::animationTimingFunction() {
    return current().timingFunction;
}

void CATransaction::setAnimationTimingFunction(
    std::shared_ptr<const CAMediaTimingFunction> function) {
    current().timingFunction = std::move(function);
}

std::function<void()> CATransaction::completionBlock() {
    return current().completion;
}

void CATransaction::setCompletionBlock(std::function<void()> block) {
    current().completion = std::move(block);
}

void CATransaction::didAddAnimation(const std::shared_ptr<CAAnimation>& animation) {
    current().animations.push_back(animation);
}

void CATransaction::post(std::function<void()> work) {
    if (work) {
        state().posted.push_back(std::move(work));
    }
}

void CATransaction::deliverPending() {
    State& s = state();
    // Taking the list out first means work posted by a callback waits for the next delivery
    // instead of growing the list being walked.
    for (auto& work : std::exchange(s.posted, {})) {
        work();
    }
    // Due blocks are collected before any runs, because a block may commit or flush and so add to
    // completions during the walk. A block with no animations is due at once.
    std::vector<std::function<void()>> ready;
    auto& completions = s.completions;
    for (auto it = completions.begin(); it != completions.end();) {
        if (allDone(*it)) {
            ready.push_back(std::move(it->block));
            it = completions.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& block : ready) {
        block();
    }
}

std::size_t CATransaction::depth() {
    return state().explicitStack.size() + state().foldedBegins;
}

} // namespace tavelo
