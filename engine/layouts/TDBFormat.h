#pragma once

// The constants of the compiled layout format (.tdbi), shared by the reader and the
// project's layout writer.

namespace tide::extension {

// The four bytes every document starts with, and the format version this engine reads.
constexpr char kTDBMagic[4] = {'i', 'b', 'd', 't'};
constexpr int kTDBVersion = 5;

// The type byte in front of a stored float: four common values take no more bytes, whole
// numbers are a signed bit-coded integer, anything else (5 or any other byte) the four
// bytes of a single-precision number, little-endian.
enum TDBFloatType : unsigned char {
    kFloatZero = 0,
    kFloatOne = 1,
    kFloatMinusOne = 2,
    kFloatHalf = 3,
    kFloatInteger = 4,
    kFloatFull = 5,
};

// The property types, by their stored id.
enum TDBPropertyType : int {
    kPropertyPosition = 0,
    kPropertySize = 1,
    kPropertyPoint = 2,
    kPropertySecondPoint = 3,
    kPropertyScale = 4,
    kPropertyDegrees = 5,
    kPropertyInteger = 6,
    kPropertyFloat = 7,
    kPropertyFloatVariance = 8,
    kPropertyCheck = 9,
    kPropertySpriteFrame = 10,
    kPropertyTexture = 11,
    kPropertyByte = 12,
    kPropertyColor = 13,
    kPropertyColorVariance = 14,
    kPropertyFlip = 15,
    kPropertyBlendFunc = 16,
    kPropertyFontFile = 17,
    kPropertyText = 18,
    kPropertyFontName = 19,
    kPropertyLabeledInteger = 20,
    kPropertyBlock = 21,
    kPropertyAnimation = 22,
    kPropertyLayoutFile = 23,
    kPropertyString = 24,
    kPropertyControlBlock = 25,
    kPropertyScaledFloat = 26,
    kPropertyFloatPair = 27,
};

// How a stored position is measured in its parent's container.
enum TDBPositionType : int {
    kPositionBottomLeft = 0,
    kPositionTopLeft = 1,
    kPositionTopRight = 2,
    kPositionBottomRight = 3,
    kPositionPercent = 4,
    kPositionMultiplyResolution = 5,
};

// How a stored size is measured in its parent's container.
enum TDBSizeType : int {
    kSizeAbsolute = 0,
    kSizePercent = 1,
    kSizeRelativeContainer = 2,
    kSizeHorizontalPercent = 3,
    kSizeVerticalPercent = 4,
    kSizeMultiplyResolution = 5,
};

// A stored scale (and a scaled float) of this type is multiplied by the resolution scale.
constexpr int kScaleMultiplyResolution = 1;

// Who a member binding or a callback is aimed at.
enum TDBTargetType : int {
    kTargetNone = 0,
    kTargetDocumentRoot = 1,
    kTargetOwner = 2,
};

// The easing of a keyframe towards the next one. Types kEasingIn to kEasingElasticInOut
// carry an option (a rate or a period).
enum TDBEasingType : int {
    kEasingInstant = 0,
    kEasingLinear = 1,
    kEasingIn = 2,
    kEasingOut = 3,
    kEasingInOut = 4,
    kEasingElasticIn = 5,
    kEasingElasticOut = 6,
    kEasingElasticInOut = 7,
    kEasingBounceIn = 8,
    kEasingBounceOut = 9,
    kEasingBounceInOut = 10,
    kEasingBackIn = 11,
    kEasingBackOut = 12,
    kEasingBackInOut = 13,
};

}  // namespace tide::extension
