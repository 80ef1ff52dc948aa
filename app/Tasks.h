#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

// Starts `task` (already running up to its first suspension) for `context`: awaits it, catches
// whatever it throws and calls `done` with the failure (null on success) only while `context`
// still lives. A handler that starts work uses this, so no failure is lost and no callback
// reaches a destroyed widget. The task itself must still check its own QPointer after each
// co_await before it touches a widget.
void runTask(QObject* context, QCoro::Task<void> task, std::function<void(std::exception_ptr)> done = {});
