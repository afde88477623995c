// The subcommands of fixedpoint-tools. Each returns the process exit code:
// 0 on success, 2 for a usage error, 1 for any other failure.
#pragma once
