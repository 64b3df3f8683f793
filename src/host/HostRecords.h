/*
 * Declares the data blocks that the host passes by reference to the plugin callbacks, and proves
 * their layout at compile time. The packing is pushed after the standard includes, so it affects
 * these records alone, and popped before the checks. Each field then has an offset and a size
 * check, followed by checks of whole records. To change a field, change its declaration, its pin
 * and any later offsets together, and only when the host's layout differs.
 */
#pragma once
// The simulation's records, laid out as its plugin interface (version 5) defines them:
// fixed-width types (the host's long is 32 bits) and 4-byte packing. Every size and
// offset is pinned below, so a wrong layout does not compile.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

// Three doubles without padding, 24 bytes. Arrays of three, such as mCamOri and mOri, therefore
// take 72 bytes.
struct TelemVect3 {
    double x;
    double y;
    double z;
};

// Adds up to 24 + 72 + 8 + 3 * 8 = 128 bytes, which counts on an 8-byte pointer and so on a 64-bit
// build.
struct GraphicsInfoV01 {
    TelemVect3 mCamPos;
    TelemVect3 mCamOri[3];
    void* mHWND;
    double mAmbientRed;
    double mAmbientGreen;
    double mAmbientBlue;
};

// Its first 128 bytes are a GraphicsInfoV01; declared flat to stay standard-layout.
struct GraphicsInfoV02 {
    // The fields down to mAmbientBlue repeat GraphicsInfoV01 in the same order. With inheritance,
    // data members would sit in two classes, the type would not be standard-layout, and offsetof
    // on it would not be guaranteed.
    TelemVect3 mCamPos;
    TelemVect3 mCamOri[3];
    void* mHWND;
    double mAmbientRed;
    double mAmbientGreen;
    double mAmbientBlue;
    // First field past the shared 128 bytes.
    int32_t mID;
    int32_t mCameraType;
    uint8_t mExpansion[128];
};

// WantsToViewVehicle receives this by non-const reference, so the plugin can write its answer into
// the host's block.
struct CameraControlInfoV01 {
    int32_t mID;
    int32_t mCameraType;
    // Four one-byte fields fill offsets 8 to 11, which puts the float at 12 without padding.
    // Widening one of them would shift everything after it.
    bool mReplayActive;
    bool mReplayUnused;
    uint8_t mReplayCommand;
    bool mReplaySetTime;
    float mReplaySeconds;
    uint8_t mExpansion[120];
};

// Filled in by the plugin through the non-const reference of WantsToDisplayMessage. The parts add
// up to 128 + 1 + 1 + 126 = 256 bytes.
struct MessageInfoV01 {
    char mText[128];
    uint8_t mDestination;
    uint8_t mTranslate;
    uint8_t mExpansion[126];
};

// One vehicle's entry of 584 bytes. Stepping a VehicleScoringInfoV01 pointer moves by that size,
// so a wrong total would misread each entry after the first.
struct VehicleScoringInfoV01 {
    int32_t mID;
    char mDriverName[32];
    char mVehicleName[64];
    // Starts at 4 + 32 + 64 = 100. With the two single bytes after it, it ends at 104, where the
    // doubles begin.
    int16_t mTotalLaps;
    int8_t mSector;
    int8_t mFinishStatus;
    double mLapDist;
    double mPathLateral;
    double mTrackEdge;
    double mBestSector1;
    double mBestSector2;
    double mBestLapTime;
    double mLastSector1;
    double mLastSector2;
    double mLastLapTime;
    double mCurSector1;
    double mCurSector2;
    int16_t mNumPitstops;
    int16_t mNumPenalties;
    bool mIsPlayer;
    int8_t mControl;
    bool mInPits;
    uint8_t mPlace;
    char mVehicleClass[32];
    double mTimeBehindNext;
    // Ends at 244, where the next double starts directly. Default 8-byte alignment would move that
    // double to 248.
    int32_t mLapsBehindNext;
    double mTimeBehindLeader;
    int32_t mLapsBehindLeader;
    double mLapStartET;
    TelemVect3 mPos;
    TelemVect3 mLocalVel;
    TelemVect3 mLocalAccel;
    TelemVect3 mOri[3];
    TelemVect3 mLocalRot;
    TelemVect3 mLocalRotAccel;
    // Four single bytes at 456 to 459, then a 4-byte integer, bring the next double to 464.
    uint8_t mHeadlights;
    uint8_t mPitState;
    uint8_t mServerScored;
    uint8_t mIndividualPhase;
    int32_t mQualification;
    double mTimeIntoLap;
    double mEstimatedLapTime;
    char mPitGroup[24];
    uint8_t mFlag;
    bool mUnderYellow;
    uint8_t mCountLapFlag;
    bool mInGarageStall;
    uint8_t mUpgradePack[16];
    float mPitLapDist;
    float mBestLapSector1;
    float mBestLapSector2;
    // Reserved tail: 536 + 48 = 584. A field taken out of it must shrink the array by the same
    // number of bytes to keep the record size.
    uint8_t mExpansion[48];
};

// Session-wide data, with the vehicle entries reached through the pointer at the end. Several
// doubles here lie at offsets that are not multiples of 8, so copy their values out instead of
// keeping a plain double pointer to them.
struct ScoringInfoV01 {
    char mTrackName[64];
    int32_t mSession;
    // Lies at 68, right after the 4-byte mSession. Default alignment would insert four bytes and
    // put it at 72.
    double mCurrentET;
    double mEndET;
    int32_t mMaxLaps;
    double mLapDist;
    char* mResultsStream;
    int32_t mNumVehicles;
    // The single bytes from here to mInRealtime, with mSectorFlag counting three, fill 108 to 115,
    // so the names start at 116.
    uint8_t mGamePhase;
    int8_t mYellowFlagState;
    int8_t mSectorFlag[3];
    uint8_t mStartLight;
    uint8_t mNumRedLights;
    bool mInRealtime;
    char mPlayerName[32];
    char mPlrFileName[64];
    double mDarkCloud;
    double mRaining;
    double mAmbientTemp;
    double mTrackTemp;
    TelemVect3 mWind;
    double mMinPathWetness;
    double mMaxPathWetness;
    // One byte, one bool and a 16-bit port make up four bytes, 284 to 287, ahead of the 32-bit
    // address.
    uint8_t mGameMode;
    bool mIsPasswordProtected;
    uint16_t mServerPort;
    uint32_t mServerPublicIP;
    int32_t mMaxPlayers;
    char mServerName[32];
    float mStartET;
    double mAvgPathWetness;
    uint8_t mExpansion[200];
    // Comes after the reserved bytes, at 340 + 200 = 540, so resizing mExpansion would move this
    // pointer and make the plugin follow a wrong address.
    VehicleScoringInfoV01* mVehicle;
};

// Sixteen 8-byte pointers make 128 bytes, and the reserved 256 bring the record to 384.
struct EnvironmentInfoV01 {
    const char* mPath[16];
    uint8_t mExpansion[256];
};

// Three pointers take 24 bytes and ten 32-bit integers reach 64. The handles are void pointers,
// which keeps Direct3D and Windows headers out of this one; users must cast them.
struct ScreenInfoV01 {
    void* mAppWindow;
    void* mDevice;
    void* mRenderTarget;
    int32_t mDriver;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mPixelFormat;
    int32_t mRefreshRate;
    // A 4-byte integer, not a bool: a one-byte type here would fail its size pin.
    int32_t mWindowed;
    int32_t mOptionsWidth;
    int32_t mOptionsHeight;
    int32_t mOptionsLeft;
    int32_t mOptionsUpper;
    // One byte plus the 31 of mOptionsPage make 32, so the reserved block starts at 96.
    uint8_t mOptionsLocation;
    char mOptionsPage[31];
    uint8_t mExpansion[224];
};

// Records the plugin only passes through: opaque blocks of the host's size.
struct TelemInfoV01 {
    // A byte array needs no alignment, and only its size is checked. It arrives through
    // UpdateTelemetry.
    uint8_t mOpaque[1888];
};
// Passed by RequestCommentary.
struct CommentaryRequestInfoV01 {
    uint8_t mOpaque[60];
};
// Passed by SetPhysicsOptions.
struct PhysicsOptionsV01 {
    uint8_t mOpaque[40];
};
// Passed by InitCustomControl.
struct CustomControlInfoV01 {
    uint8_t mOpaque[132];
};

#pragma pack(pop)

// Layout pins, one per field of the host's records (offset, size), then the record sizes.
#define ORVANE_PIN(Record, field, offset, size)                                                    \
    static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset");              \
    static_assert(sizeof(Record::field) == (size), #Record "." #field " size")

// Pins compare place and size, not type. Swapping two neighbouring doubles fails because their
// names move, but turning an int32_t into a float would still compile.
ORVANE_PIN(TelemVect3, x, 0, 8);
ORVANE_PIN(TelemVect3, y, 8, 8);
ORVANE_PIN(TelemVect3, z, 16, 8);
ORVANE_PIN(GraphicsInfoV01, mCamPos, 0, 24);
ORVANE_PIN(GraphicsInfoV01, mCamOri, 24, 72);
// Fails in a 32-bit build, where a pointer has 4 bytes.
ORVANE_PIN(GraphicsInfoV01, mHWND, 96, 8);
ORVANE_PIN(GraphicsInfoV01, mAmbientRed, 104, 8);
ORVANE_PIN(GraphicsInfoV01, mAmbientGreen, 112, 8);
ORVANE_PIN(GraphicsInfoV01, mAmbientBlue, 120, 8);
ORVANE_PIN(GraphicsInfoV02, mCamPos, 0, 24);
ORVANE_PIN(GraphicsInfoV02, mCamOri, 24, 72);
ORVANE_PIN(GraphicsInfoV02, mHWND, 96, 8);
ORVANE_PIN(GraphicsInfoV02, mAmbientRed, 104, 8);
ORVANE_PIN(GraphicsInfoV02, mAmbientGreen, 112, 8);
ORVANE_PIN(GraphicsInfoV02, mAmbientBlue, 120, 8);
// Equal to the size of GraphicsInfoV01, which confirms the shared beginning.
ORVANE_PIN(GraphicsInfoV02, mID, 128, 4);
ORVANE_PIN(GraphicsInfoV02, mCameraType, 132, 4);
ORVANE_PIN(GraphicsInfoV02, mExpansion, 136, 128);
ORVANE_PIN(CameraControlInfoV01, mID, 0, 4);
ORVANE_PIN(CameraControlInfoV01, mCameraType, 4, 4);
ORVANE_PIN(CameraControlInfoV01, mReplayActive, 8, 1);
ORVANE_PIN(CameraControlInfoV01, mReplayUnused, 9, 1);
ORVANE_PIN(CameraControlInfoV01, mReplayCommand, 10, 1);
ORVANE_PIN(CameraControlInfoV01, mReplaySetTime, 11, 1);
ORVANE_PIN(CameraControlInfoV01, mReplaySeconds, 12, 4);
ORVANE_PIN(CameraControlInfoV01, mExpansion, 16, 120);
ORVANE_PIN(MessageInfoV01, mText, 0, 128);
ORVANE_PIN(MessageInfoV01, mDestination, 128, 1);
ORVANE_PIN(MessageInfoV01, mTranslate, 129, 1);
ORVANE_PIN(MessageInfoV01, mExpansion, 130, 126);
ORVANE_PIN(VehicleScoringInfoV01, mID, 0, 4);
ORVANE_PIN(VehicleScoringInfoV01, mDriverName, 4, 32);
ORVANE_PIN(VehicleScoringInfoV01, mVehicleName, 36, 64);
ORVANE_PIN(VehicleScoringInfoV01, mTotalLaps, 100, 2);
ORVANE_PIN(VehicleScoringInfoV01, mSector, 102, 1);
ORVANE_PIN(VehicleScoringInfoV01, mFinishStatus, 103, 1);
ORVANE_PIN(VehicleScoringInfoV01, mLapDist, 104, 8);
ORVANE_PIN(VehicleScoringInfoV01, mPathLateral, 112, 8);
ORVANE_PIN(VehicleScoringInfoV01, mTrackEdge, 120, 8);
ORVANE_PIN(VehicleScoringInfoV01, mBestSector1, 128, 8);
ORVANE_PIN(VehicleScoringInfoV01, mBestSector2, 136, 8);
ORVANE_PIN(VehicleScoringInfoV01, mBestLapTime, 144, 8);
ORVANE_PIN(VehicleScoringInfoV01, mLastSector1, 152, 8);
ORVANE_PIN(VehicleScoringInfoV01, mLastSector2, 160, 8);
ORVANE_PIN(VehicleScoringInfoV01, mLastLapTime, 168, 8);
ORVANE_PIN(VehicleScoringInfoV01, mCurSector1, 176, 8);
ORVANE_PIN(VehicleScoringInfoV01, mCurSector2, 184, 8);
ORVANE_PIN(VehicleScoringInfoV01, mNumPitstops, 192, 2);
ORVANE_PIN(VehicleScoringInfoV01, mNumPenalties, 194, 2);
ORVANE_PIN(VehicleScoringInfoV01, mIsPlayer, 196, 1);
ORVANE_PIN(VehicleScoringInfoV01, mControl, 197, 1);
ORVANE_PIN(VehicleScoringInfoV01, mInPits, 198, 1);
ORVANE_PIN(VehicleScoringInfoV01, mPlace, 199, 1);
ORVANE_PIN(VehicleScoringInfoV01, mVehicleClass, 200, 32);
ORVANE_PIN(VehicleScoringInfoV01, mTimeBehindNext, 232, 8);
ORVANE_PIN(VehicleScoringInfoV01, mLapsBehindNext, 240, 4);
// Holds only under 4-byte packing, since 244 is not a multiple of 8.
ORVANE_PIN(VehicleScoringInfoV01, mTimeBehindLeader, 244, 8);
ORVANE_PIN(VehicleScoringInfoV01, mLapsBehindLeader, 252, 4);
ORVANE_PIN(VehicleScoringInfoV01, mLapStartET, 256, 8);
ORVANE_PIN(VehicleScoringInfoV01, mPos, 264, 24);
ORVANE_PIN(VehicleScoringInfoV01, mLocalVel, 288, 24);
ORVANE_PIN(VehicleScoringInfoV01, mLocalAccel, 312, 24);
ORVANE_PIN(VehicleScoringInfoV01, mOri, 336, 72);
ORVANE_PIN(VehicleScoringInfoV01, mLocalRot, 408, 24);
ORVANE_PIN(VehicleScoringInfoV01, mLocalRotAccel, 432, 24);
ORVANE_PIN(VehicleScoringInfoV01, mHeadlights, 456, 1);
ORVANE_PIN(VehicleScoringInfoV01, mPitState, 457, 1);
ORVANE_PIN(VehicleScoringInfoV01, mServerScored, 458, 1);
ORVANE_PIN(VehicleScoringInfoV01, mIndividualPhase, 459, 1);
ORVANE_PIN(VehicleScoringInfoV01, mQualification, 460, 4);
ORVANE_PIN(VehicleScoringInfoV01, mTimeIntoLap, 464, 8);
ORVANE_PIN(VehicleScoringInfoV01, mEstimatedLapTime, 472, 8);
ORVANE_PIN(VehicleScoringInfoV01, mPitGroup, 480, 24);
ORVANE_PIN(VehicleScoringInfoV01, mFlag, 504, 1);
ORVANE_PIN(VehicleScoringInfoV01, mUnderYellow, 505, 1);
ORVANE_PIN(VehicleScoringInfoV01, mCountLapFlag, 506, 1);
ORVANE_PIN(VehicleScoringInfoV01, mInGarageStall, 507, 1);
ORVANE_PIN(VehicleScoringInfoV01, mUpgradePack, 508, 16);
ORVANE_PIN(VehicleScoringInfoV01, mPitLapDist, 524, 4);
ORVANE_PIN(VehicleScoringInfoV01, mBestLapSector1, 528, 4);
ORVANE_PIN(VehicleScoringInfoV01, mBestLapSector2, 532, 4);
ORVANE_PIN(VehicleScoringInfoV01, mExpansion, 536, 48);
ORVANE_PIN(ScoringInfoV01, mTrackName, 0, 64);
ORVANE_PIN(ScoringInfoV01, mSession, 64, 4);
ORVANE_PIN(ScoringInfoV01, mCurrentET, 68, 8);
ORVANE_PIN(ScoringInfoV01, mEndET, 76, 8);
ORVANE_PIN(ScoringInfoV01, mMaxLaps, 84, 4);
ORVANE_PIN(ScoringInfoV01, mLapDist, 88, 8);
ORVANE_PIN(ScoringInfoV01, mResultsStream, 96, 8);
ORVANE_PIN(ScoringInfoV01, mNumVehicles, 104, 4);
ORVANE_PIN(ScoringInfoV01, mGamePhase, 108, 1);
ORVANE_PIN(ScoringInfoV01, mYellowFlagState, 109, 1);
ORVANE_PIN(ScoringInfoV01, mSectorFlag, 110, 3);
ORVANE_PIN(ScoringInfoV01, mStartLight, 113, 1);
ORVANE_PIN(ScoringInfoV01, mNumRedLights, 114, 1);
ORVANE_PIN(ScoringInfoV01, mInRealtime, 115, 1);
ORVANE_PIN(ScoringInfoV01, mPlayerName, 116, 32);
ORVANE_PIN(ScoringInfoV01, mPlrFileName, 148, 64);
ORVANE_PIN(ScoringInfoV01, mDarkCloud, 212, 8);
ORVANE_PIN(ScoringInfoV01, mRaining, 220, 8);
ORVANE_PIN(ScoringInfoV01, mAmbientTemp, 228, 8);
ORVANE_PIN(ScoringInfoV01, mTrackTemp, 236, 8);
ORVANE_PIN(ScoringInfoV01, mWind, 244, 24);
ORVANE_PIN(ScoringInfoV01, mMinPathWetness, 268, 8);
ORVANE_PIN(ScoringInfoV01, mMaxPathWetness, 276, 8);
ORVANE_PIN(ScoringInfoV01, mGameMode, 284, 1);
ORVANE_PIN(ScoringInfoV01, mIsPasswordProtected, 285, 1);
ORVANE_PIN(ScoringInfoV01, mServerPort, 286, 2);
ORVANE_PIN(ScoringInfoV01, mServerPublicIP, 288, 4);
ORVANE_PIN(ScoringInfoV01, mMaxPlayers, 292, 4);
ORVANE_PIN(ScoringInfoV01, mServerName, 296, 32);
ORVANE_PIN(ScoringInfoV01, mStartET, 328, 4);
ORVANE_PIN(ScoringInfoV01, mAvgPathWetness, 332, 8);
ORVANE_PIN(ScoringInfoV01, mExpansion, 340, 200);
// The last field ends at 540 + 8 = 548, the record size checked below.
ORVANE_PIN(ScoringInfoV01, mVehicle, 540, 8);
ORVANE_PIN(EnvironmentInfoV01, mPath, 0, 128);
ORVANE_PIN(EnvironmentInfoV01, mExpansion, 128, 256);
ORVANE_PIN(ScreenInfoV01, mAppWindow, 0, 8);
ORVANE_PIN(ScreenInfoV01, mDevice, 8, 8);
ORVANE_PIN(ScreenInfoV01, mRenderTarget, 16, 8);
ORVANE_PIN(ScreenInfoV01, mDriver, 24, 4);
ORVANE_PIN(ScreenInfoV01, mWidth, 28, 4);
ORVANE_PIN(ScreenInfoV01, mHeight, 32, 4);
ORVANE_PIN(ScreenInfoV01, mPixelFormat, 36, 4);
ORVANE_PIN(ScreenInfoV01, mRefreshRate, 40, 4);
ORVANE_PIN(ScreenInfoV01, mWindowed, 44, 4);
ORVANE_PIN(ScreenInfoV01, mOptionsWidth, 48, 4);
ORVANE_PIN(ScreenInfoV01, mOptionsHeight, 52, 4);
ORVANE_PIN(ScreenInfoV01, mOptionsLeft, 56, 4);
ORVANE_PIN(ScreenInfoV01, mOptionsUpper, 60, 4);
ORVANE_PIN(ScreenInfoV01, mOptionsLocation, 64, 1);
ORVANE_PIN(ScreenInfoV01, mOptionsPage, 65, 31);
ORVANE_PIN(ScreenInfoV01, mExpansion, 96, 224);

// Whole sizes catch what field pins cannot: padding after the last field, or a field added at the
// end without a pin.
static_assert(sizeof(TelemVect3) == 24, "TelemVect3 size");
static_assert(sizeof(GraphicsInfoV01) == 128, "GraphicsInfoV01 size");
static_assert(sizeof(GraphicsInfoV02) == 264, "GraphicsInfoV02 size");
static_assert(sizeof(CameraControlInfoV01) == 136, "CameraControlInfoV01 size");
static_assert(sizeof(MessageInfoV01) == 256, "MessageInfoV01 size");
static_assert(sizeof(VehicleScoringInfoV01) == 584, "VehicleScoringInfoV01 size");
// 548 is not a multiple of 8, so a record aligned to 8 could not have this size.
static_assert(sizeof(ScoringInfoV01) == 548, "ScoringInfoV01 size");
static_assert(sizeof(EnvironmentInfoV01) == 384, "EnvironmentInfoV01 size");
static_assert(sizeof(ScreenInfoV01) == 320, "ScreenInfoV01 size");
static_assert(sizeof(TelemInfoV01) == 1888, "TelemInfoV01 size");
static_assert(sizeof(CommentaryRequestInfoV01) == 60, "CommentaryRequestInfoV01 size");
static_assert(sizeof(PhysicsOptionsV01) == 40, "PhysicsOptionsV01 size");
static_assert(sizeof(CustomControlInfoV01) == 132, "CustomControlInfoV01 size");
static_assert(alignof(ScoringInfoV01) == 4 && alignof(VehicleScoringInfoV01) == 4,
              "4-byte packing");

#undef ORVANE_PIN
