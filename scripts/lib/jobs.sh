# shellcheck shell=bash
# How many jobs a build runs at once, in every script: QUORBELLINAX_JOBS, or
# one for each of the machine's cores. Sourced by the scripts.
buildJobs=${QUORBELLINAX_JOBS:-$(nproc)}
case $buildJobs in
  '' | *[!0-9]* | 0)
    echo "QUORBELLINAX_JOBS must be a number of jobs, not '$buildJobs'" >&2
    exit 2
    ;;
esac
export QUORBELLINAX_JOBS=$buildJobs
