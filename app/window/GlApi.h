// OpenGL 3.3 core entry points, straight from the system libGL (Mesa/GLVND export every core function).
// Included only by the window's .cpp files.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
