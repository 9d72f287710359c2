; BRK, IRQ and NMI through their vectors. The test holds IRQ low from the
; start and gives an NMI once the program waits at done.
brks    = $10
returns = $12
irqs    = $13
nmis    = $14

        * = $0400
        ldx #$FF
        txs
        ldy #0
        lda #<irq
        sta $FFFE
        lda #>irq
        sta $FFFF
        lda #<nmi
        sta $FFFA
        lda #>nmi
        sta $FFFB
        brk
        iny             ; skipped: RTI returns past it
        inc returns
        cli             ; the IRQ comes at once
wait    lda irqs
        beq wait
done    jmp done
irq     pha
        tsx
        lda $0102,x     ; the P it pushed
        and #$10
        beq line
        inc brks
        pla
        rti
line    inc irqs
        lda $0102,x
        ora #$04        ; back with interrupts off: the line stays low
        sta $0102,x
        pla
        rti
nmi     inc nmis
        rti
