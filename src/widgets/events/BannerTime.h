#pragma once
// When an event banner's time on screen is up.

namespace orvane {

// Up once now lies more than duration seconds past start (strictly). A frozen clock
// keeps the banner; a negative duration ends it at the first check after it started;
// a time or duration that is not a number ends it too, so no banner stays up for good.
inline bool BannerTimeUp(double now, double start, double duration) {
    return !(now <= start + duration);
}

} // namespace orvane
