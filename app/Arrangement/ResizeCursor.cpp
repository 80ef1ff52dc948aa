/*
 * Maps opposite corners to the same cursor, since they share a diagonal, and falls back to the
 * first for other values.
 */
#include "Arrangement/ResizeCursor.h"

QCursor resizeCursor(kit::ResizeCorner corner)
{
    switch (corner) {
    case kit::ResizeCorner::topLeft:
    case kit::ResizeCorner::bottomRight:
        return QCursor(Qt::SizeFDiagCursor);
    case kit::ResizeCorner::topRight:
    case kit::ResizeCorner::bottomLeft:
        return QCursor(Qt::SizeBDiagCursor);
    }
    return QCursor(Qt::SizeFDiagCursor);
}
