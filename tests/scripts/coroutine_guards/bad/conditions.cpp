// Each line marked "planted" awaits inside a condition or an operand of
// ?:, && or ||: the check names it.

QCoro::Task<> notGuardedResult(QObject *context) {
    // The awaited result is negated in place and never gets a name.
    if (!co_await guarded(context, save())) {  // planted
        co_return;
    }
}

QCoro::Task<> comparedResult() {
    if (co_await count() == 0) {  // planted
        co_return;
    }
}

QCoro::Task<> loopCondition() {
    while (co_await next()) {  // planted
        step();
    }
}

QCoro::Task<> namedTaskMovedIn(QObject *context) {
    auto closing = close();
    // Naming the task beforehand changes nothing: the await itself still sits inside the
    // condition.
    if (!co_await guarded(context, std::move(closing))) {  // planted
        co_return;
    }
}

QCoro::Task<> conditionWithInitializer() {
    // The await stands in the initializer, before the semicolon, yet within the parentheses of the
    // `if`.
    if (auto r = co_await fetch(); !r) {  // planted
        co_return;
    }
}

QCoro::Task<> severalLines(QObject *context, bool ready) {
    // The `if` and its await are on different lines, so the condition has to be followed to its
    // closing parenthesis.
    if (ready
        && !co_await guarded(context,  // planted
                             save())) {
        co_return;
    }
}

QCoro::Task<> elseIfAndSwitch(int kind) {
    if (kind == 0) {
        co_return;
    } else if (co_await ready()) {  // planted
        co_return;
    }
    switch (co_await kindOf()) {  // planted
    default:
        break;
    }
    do {
        step();
    } while (co_await next());  // planted
    // The middle clause runs before every pass, so the count is awaited again each time.
    for (int i = 0; i < co_await count(); ++i) {  // planted
        step();
    }
    // The range is awaited just once, but it too belongs to the loop header.
    for (const auto &row : co_await rows()) {  // planted
        use(row);
    }
}

QCoro::Task<> operands(bool ready) {
    const bool both = ready && co_await save();  // planted
    const bool either = ready || co_await save();  // planted
    const bool first = co_await save() && ready;  // planted
    const int chosen = ready ? co_await count() : 0;  // planted
    const int other = ready ? 0 : co_await count();  // planted
    const int picked = co_await count() ? 1 : 2;  // planted
    // Here the await is an argument of a call, and the whole call is the right operand.
    const bool nested = ready && use(co_await count());  // planted
    // The first `&&` belongs to the type and is no operator; the second one is what counts.
    auto &&kept = ready && (co_await count()) > 1;  // planted
    co_return;
}

QCoro::Task<bool> returned(bool ready) {
    co_return ready && co_await save();  // planted
}

QCoro::Task<> insideALambda() {
    auto run = [](bool ready) -> QCoro::Task<bool> {
        co_return ready
            || co_await save();  // planted
    };
    // A plain await as a statement, which is not planted.
    co_await run(true);
}
