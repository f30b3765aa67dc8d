#pragma once

#include "base/MessageService.h"

class QWidget;

namespace tarnwick {

// Message boxes for a user at the screen.
class WidgetMessageService final : public MessageService
{
public:
    explicit WidgetMessageService(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MessageAnswer show(const MessageRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace tarnwick
