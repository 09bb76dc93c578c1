#pragma once
#include <QRect>
#include <QtMath>

namespace tiko {

// Places come in twips; 15 twips are one pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

inline int px(int twips) { return qRound(twips / double(kTwipsPerPixel)); }
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace tiko
