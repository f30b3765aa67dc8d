#pragma once

#include "base/Clock.h"

namespace tarnwick::test {

// A clock that shows whatever the test sets.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2014, 1, 5), QTime(10, 0, 0))) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

} // namespace tarnwick::test
