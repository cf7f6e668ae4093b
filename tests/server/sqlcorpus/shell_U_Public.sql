-- Load_Unit: goods units
-- expect: query
select G_Unit from Goods_Unit
GO
-- Load_Splx: goods sorts
-- expect: query
select G_Sort from Goods_Sort
GO
-- Load_U_Name: operator names
-- expect: query
select U_Name from Users
GO
-- Load_C_R_Name: discount levels
-- expect: query
select C_R_Name from Rebate_Card
GO
-- Load_C_B_Name: stored-value card types
-- expect: query
select C_B_Name from Bank_Card
GO
-- Load_C_D_Name: count-card types
-- expect: query
select C_D_Name from Degree_Card
GO
-- Load_Chain: branches
-- expect: query
select ID,Chain_Name from ChainSet 
GO
-- Auto_Hyid: greatest five-character card number
-- expect: query
select max(m_id) from member where len(m_id)=5
GO
-- Get_hyxfcs: today's count-card consumptions of a member
-- expect: query
select count(Consume_Degree) as Consume_Degree from M_Consume where M_id='00012' and Consume_Degree>0 and left(Date_Time,10)='2026-12-01'
GO
-- Get_M_Money: stored-value balance of a member
-- expect: query
select M_Money from Member where M_Id='00012'
GO
-- Get_M_Hyjf: points of a member
-- expect: query
select M_Integral from Member where M_Id='00012'
GO
