// The clean forms: an initializer, a statement, an assignment, then the
// condition on the named local.

QCoro::Task<> initializerThenCondition(QObject *context) {
    const bool saved = co_await guarded(context, save());
    if (!saved) {
        co_return;
    }
    co_await guarded(context, save());
    int total = 0;
    total = co_await count();
    auto &&rows = co_await fetchRows();
    for (const auto &row : rows) {
        use(row, total);
    }
}

QCoro::Task<> loopAsStatements() {
    for (;;) {
        const bool more = co_await next();
        if (!more) {
            break;
        }
        step();
    }
}

QCoro::Task<> operatorsInsideTheAwaitedCall(bool ready, int a, int b) {
    // The operators run before the await: they are part of its operand.
    const bool saved = co_await save(ready && a > b, ready || a < b, ready ? a : b);
    co_await write(saved ? QStringLiteral("true") : QStringLiteral("false"));
    if (ready && a > b) {
        co_await save(a);
    }
    int total = 0;
    total = co_await count(a && b ? a : b);
}

QCoro::Task<> textIsNoCode() {
    // if (!co_await guarded(this, save())) in a comment is no await
    const char *text = "while (co_await next()) && co_await ?";
    co_await show(text);
    const auto run = [](bool ready) -> QCoro::Task<bool> {
        if (ready) {
            co_return false;
        }
        const bool saved = co_await save();
        co_return saved;
    };
    const bool ran = co_await run(ready() && ok());
    const auto chosen = std::move(ran) ? 1 : 2;
}
