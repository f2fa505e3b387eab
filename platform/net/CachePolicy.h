#pragma once

// Bits of a request's cache policy. Without kNoCache a successful GET reply is
// stored under its URL; with kMemoryCacheMayAnswer or kDiskCacheMayAnswer a
// stored reply answers the request without the network. Only GET takes part:
// POST, PUT and DELETE are never answered from nor stored in the cache.
namespace CachePolicy {
inline constexpr int kMemoryCacheMayAnswer = 1;
inline constexpr int kDiskCacheMayAnswer = 2;
inline constexpr int kNetwork = 4;
inline constexpr int kNoCache = 8;
} // namespace CachePolicy
