/* Frame times of the game's window, seen from outside the program: an LD_PRELOAD library that
 * notes when each frame starts (the first SDL_PollEvent after a present or a sleep of the main
 * thread) and when its work ends (the next sleep or present), and at exit writes one line per
 * frame to $OB_FRAME_TIMES: frame number, milliseconds of work, milliseconds since the frame
 * before started, and the main thread's CPU milliseconds in that work (what the frame cost
 * without the time other programs held the core), and the local time of day the frame started
 * (HH:MM:SS.mmm, to match the game's log lines). Used by window-loading-frames.sh; it needs nothing inside the game. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define MAX_FRAMES 100000
static struct timespec walls[MAX_FRAMES];
static double starts[MAX_FRAMES], works[MAX_FRAMES], cpuStarts[MAX_FRAMES], cpus[MAX_FRAMES];
static int frames = 0, inFrame = 0;
static pthread_t mainThread;
static int haveMain = 0;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double CpuNow(void) {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void EndWork(void) {
    if (inFrame && haveMain && pthread_equal(pthread_self(), mainThread)) {
        works[frames - 1] = Now() - starts[frames - 1];
        cpus[frames - 1] = CpuNow() - cpuStarts[frames - 1];
        inFrame = 0;
    }
}

int SDL_PollEvent(void* event) {
    static int (*real)(void*) = 0;
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (!haveMain) {
        mainThread = pthread_self();
        haveMain = 1;
    }
    if (!inFrame && frames < MAX_FRAMES && pthread_equal(pthread_self(), mainThread)) {
        clock_gettime(CLOCK_REALTIME, &walls[frames]);
        cpuStarts[frames] = CpuNow();
        starts[frames++] = Now();
        inFrame = 1;
    }
    return real(event);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*) = 0;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    EndWork();
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
    static int (*real)(const struct timespec*, struct timespec*) = 0;
    if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
    EndWork();
    return real(req, rem);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*) = 0;
    if (!real) real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
    EndWork();
    return real(clock, flags, req, rem);
}

__attribute__((destructor)) static void Write(void) {
    const char* path = getenv("OB_FRAME_TIMES");
    FILE* f = path && frames > 0 ? fopen(path, "w") : 0;
    if (!f) return;
    for (int i = 0; i < frames; ++i) {
        struct tm local;
        localtime_r(&walls[i].tv_sec, &local);
        fprintf(f, "%d %.2f %.2f %.2f %02d:%02d:%02d.%03ld\n", i, works[i], i > 0 ? starts[i] - starts[i - 1] : 0.0,
                cpus[i], local.tm_hour, local.tm_min, local.tm_sec, walls[i].tv_nsec / 1000000);
    }
    fclose(f);
}
