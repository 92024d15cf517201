#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Answers the next modal window of the type once it is up, as a person would; the test then starts what
// opens it (a modal window waits in its own event loop, which runs the answer).
template <class T> void WhenModal(std::function<void(T&)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible()) {
            WhenModal<T>(answer);
            return;
        }
        answer(*window);
    });
}
