#pragma once

#include <QObject>

class GoodScreen : public QObject {
    Q_OBJECT
public:
    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> save();
    QCoro::Task<> pick(int choice);
    QCoro::Task<> watch();
    QCoro::Task<> serve();

private:
    void render();
    int m_value = 0;
};

// Not a QObject: a handle whose calls keep what they need.
class Client {
public:
    QCoro::Task<int> fetch();

private:
    int m_last = 0;
};
