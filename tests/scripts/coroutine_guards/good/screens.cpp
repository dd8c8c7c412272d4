/*
 * Shows member coroutines that continue after an await: by testing the optional that guarded()
 * returns, by testing a QPointer before the next use of a member, or by awaiting a task that was
 * prepared beforehand.
 */
#include "screens.h"

QCoro::Task<> GoodScreen::load() {
    const std::optional<int> value = co_await guarded(this, fetchValue());
    if (!value) {
        co_return;
    }
    // Reached only with a value; an empty optional has already returned.
    m_value = *value;
}

QCoro::Task<> GoodScreen::refresh() {
    QPointer<GoodScreen> self(this);
    try {
        co_await fetchValue();
    } catch (...) {
    }
    // The exception is swallowed above so that this test runs after a failed fetch too, before
    // render() touches the object.
    if (!self) {
        co_return;
    }
    render();
    // "m_value" in a text or a comment is no touch: m_value
    const char *text = "this m_value";
}

QCoro::Task<> GoodScreen::save() {
    auto saving = submitForm(this, [this] { return write(m_value); }, kSaved, kDuration);
    const bool written = co_await std::move(saving);
    if (written) {
        Q_EMIT saved();
    }
}

QCoro::Task<> GoodScreen::pick(int choice) {
    switch (choice) {
    case 1: {
        co_await fetchValue();
        break;
    }
    case 2:
        render();
        break;
    }
    if (choice == 3) {
        co_await fetchValue();
        co_return;
    } else {
        m_value = 3;
    }
}

QCoro::Task<> GoodScreen::watch() {
    co_await qCoro(this, &GoodScreen::changed);
    render();
}

// coroutine guard: not needed, this object lives for the whole process.
QCoro::Task<> GoodScreen::serve() {
    co_await fetchValue();
    render();
}

QCoro::Task<int> Client::fetch() {
    const int value = co_await fetchValue();
    m_last = value;
    co_return value;
}
